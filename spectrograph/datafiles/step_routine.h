#pragma once
// A routine that runs a bounded piece of work per resume(), so a long file run can hand the
// event loop back between pieces. Written as a coroutine: each `co_yield 0` ends a piece.

#include <coroutine>
#include <exception>
#include <utility>

namespace spectrograph::datafiles {

class StepRoutine {
public:
    struct promise_type {
        StepRoutine get_return_object() {
            return StepRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };

    StepRoutine() = default;
    StepRoutine(StepRoutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    StepRoutine& operator=(StepRoutine&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    StepRoutine(const StepRoutine&) = delete;
    StepRoutine& operator=(const StepRoutine&) = delete;
    ~StepRoutine() { reset(); }

    // Runs the next piece; false once the routine has finished.
    bool resume() {
        if (!m_handle || m_handle.done())
            return false;
        m_handle.resume();
        return !m_handle.done();
    }
    bool finished() const { return !m_handle || m_handle.done(); }
    // Ends the routine where it stands; its locals are destroyed.
    void reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }

private:
    explicit StepRoutine(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    std::coroutine_handle<promise_type> m_handle;
};

}  // namespace spectrograph::datafiles
