/*
 * Returns either a result or an error, so that failure shows in a function's type and the compiler
 * can warn when a result is dropped. A plain value converts to success, and unexpected(e) wraps an
 * error so that it converts to failure. Test hasValue() before reading either side.
 */
#pragma once
// A value or the error that prevented it; the small part of std::expected we need.

#include <optional>
#include <utility>
#include <variant>

template <class E> struct Unexpected {
    E error;
};

template <class E> Unexpected<E> unexpected(E error)
{
    return Unexpected<E>{std::move(error)};
}

template <class T, class E> class [[nodiscard]] Expected {
public:
    // Both constructors choose the alternative by index, so T and E may be the same type.
    Expected(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Expected(Unexpected<E> failure)
        : m_state(std::in_place_index<1>, std::move(failure.error))
    {
    }

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    // std::get throws std::bad_variant_access if the error is held instead.
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const& { return value(); }

    const E& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

// Success with nothing to return, or the error that prevented it.
template <class E> class [[nodiscard]] Expected<void, E> {
public:
    Expected() = default;
    Expected(Unexpected<E> failure)
        : m_error(std::move(failure.error))
    {
    }

    bool hasValue() const { return !m_error.has_value(); }
    explicit operator bool() const { return hasValue(); }

    // Call only after a failure; the optional is empty on success.
    const E& error() const { return *m_error; }

private:
    std::optional<E> m_error;
};
