#pragma once

// Shared pieces of the fuzz targets: reading the input, failing loudly, and the offscreen
// application the edit and settings targets need.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// A broken rule is a finding: print what was seen and stop, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond, ...)                                                                                          \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                       \
            std::fprintf(stderr, __VA_ARGS__);                                                                         \
            std::fprintf(stderr, "\n");                                                                                \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

inline QByteArray Show(const QString& text)
{
    return text.left(200).toUtf8();
}

// Reads an input front to back. Texts are UTF-8 (invalid sequences become replacement
// characters, as a damaged file would give them to the program).
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_pos >= m_size; }
    size_t Left() const { return m_size - m_pos; }

    uint8_t Byte()
    {
        return m_pos < m_size ? m_data[m_pos++] : 0;
    }

    // A text up to the separator (not included) or the end.
    QString Text(char separator = '\n')
    {
        const size_t start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != uint8_t(separator))
            ++m_pos;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(m_data + start), qsizetype(m_pos - start));
        if (m_pos < m_size)
            ++m_pos;
        return text;
    }

    QString Rest()
    {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(m_size - m_pos));
        m_pos = m_size;
        return text;
    }

    QByteArray RestBytes()
    {
        const QByteArray bytes(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(m_size - m_pos));
        m_pos = m_size;
        return bytes;
    }

    // Little-endian, zero-filled when the input ends.
    template <typename T> T Raw()
    {
        unsigned char buffer[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && m_pos < m_size; ++i)
            buffer[i] = m_data[m_pos++];
        T value;
        static_assert(std::is_trivially_copyable_v<T>);
        __builtin_memcpy(&value, buffer, sizeof(T));
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The offscreen widget application, made once per process. Messages that would wait for an answer
// are findings in the edit targets: typing never raises.
void EnsureFuzzApplication();
