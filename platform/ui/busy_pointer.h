#pragma once
// The busy pointer over the program's windows, set and cleared by one owner: setting it twice
// does not stack, so one clear always restores the pointer.

namespace platform {

class BusyPointer {
public:
    ~BusyPointer();
    void set(bool busy);
    bool isSet() const { return m_busy; }

private:
    bool m_busy = false;
};

}  // namespace platform
