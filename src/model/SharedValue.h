#pragma once

#include <memory>

// A value held once for every copy of a session until one of them changes it, and not at all
// while it has its default. A found session's golf card and workout rows are left as they are
// until the session is opened, and at tens of thousands of listed sessions their fixed arrays of
// empty texts were a large part of the result's memory.
template <class T>
class TSharedValue
{
public:
    const T& Get() const { return m_value ? *m_value : Default(); }
    // The value to change, this copy's own from now on.
    T& Edit()
    {
        if (!m_value)
            m_value = std::make_shared<T>();
        else if (m_value.use_count() > 1)
            m_value = std::make_shared<T>(*m_value);
        return *m_value;
    }
    void Set(const T& value) { m_value = std::make_shared<T>(value); }
    void Reset() { m_value.reset(); }

private:
    static const T& Default()
    {
        static const T value{};
        return value;
    }

    std::shared_ptr<T> m_value;
};
