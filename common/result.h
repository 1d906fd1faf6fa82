/*
 * Carries the outcome of an operation as a return value: either the result or an Error with text
 * and code. The general form keeps both in one variant; the void form keeps an optional Error
 * whose absence means success. Callers test ok() first and then read the value or the error.
 */
#pragma once
// Result<T>: a value or an error text, for failures that outside input causes.

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace common {

struct Error {
    QString message;
    int code = 0;
};

// T must differ from Error: holds_alternative and get pick the alternative by type and do not
// compile when both are the same.
template <typename T>
class [[nodiscard]] Result {
public:
    // Neither constructor is explicit, so a function can return a plain T or an Error directly.
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    static Result failure(QString message, int code = 0) { return Result(Error{std::move(message), code}); }

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    // On a failed result std::get throws std::bad_variant_access, and so do the operators built on
    // this.
    T& value() & { return std::get<T>(m_data); }
    const T& value() const& { return std::get<T>(m_data); }
    T&& value() && { return std::get<T>(std::move(m_data)); }
    T valueOr(T fallback) const { return ok() ? std::get<T>(m_data) : std::move(fallback); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<Error>(m_data); }
    QString errorText() const { return ok() ? QString() : error().message; }

private:
    std::variant<T, Error> m_data;
};

// Result<void>: success or an error text.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    static Result success() { return Result(); }
    static Result failure(QString message, int code = 0) { return Result(Error{std::move(message), code}); }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Unlike the general form, this does not throw on a success: dereferencing the empty optional
    // is undefined, so check ok() first.
    const Error& error() const { return *m_error; }
    QString errorText() const { return ok() ? QString() : m_error->message; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

}  // namespace common
