// Checked little-endian reading of metafile bytes. Every read is checked against the end of its
// span before it happens; a failed check throws the "无效图片" runtime error, so a truncated or
// lying length can never read outside the caller's buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace metafile::detail {

// Throws forms::RuntimeError(481, "无效图片").
[[noreturn]] void Invalid();

class ByteSpan {
  public:
    ByteSpan() = default;
    ByteSpan(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool has(std::size_t offset, std::size_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    // The bytes [offset, offset + length); throws when they are not all inside.
    ByteSpan sub(std::size_t offset, std::size_t length) const {
        if (!has(offset, length)) Invalid();
        return ByteSpan(m_data + offset, length);
    }
    // The bytes from offset to the end.
    ByteSpan from(std::size_t offset) const {
        if (offset > m_size) Invalid();
        return ByteSpan(m_data + offset, m_size - offset);
    }

    std::uint8_t u8(std::size_t at) const {
        check(at, 1);
        return m_data[at];
    }
    std::uint16_t u16(std::size_t at) const {
        check(at, 2);
        return static_cast<std::uint16_t>(m_data[at] | (m_data[at + 1] << 8));
    }
    std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const {
        check(at, 4);
        return static_cast<std::uint32_t>(m_data[at]) | (static_cast<std::uint32_t>(m_data[at + 1]) << 8) |
               (static_cast<std::uint32_t>(m_data[at + 2]) << 16) |
               (static_cast<std::uint32_t>(m_data[at + 3]) << 24);
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    float f32(std::size_t at) const {
        std::uint32_t bits = u32(at);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

  private:
    void check(std::size_t at, std::size_t length) const {
        if (!has(at, length)) Invalid();
    }

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace metafile::detail
