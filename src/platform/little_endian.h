#pragma once
// Little-endian integers in byte buffers. Every binary format the program
// reads or writes (the container, IMG archives, PE headers, the shared text
// section) stores its numbers this way, whatever the processor's own order.
// The buffer may be of char, unsigned char or std::byte; a char with its top
// bit set is taken as the byte it holds, never sign-extended.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

template <class T>
concept ByteType = sizeof(T) == 1 && (std::integral<T> || std::same_as<T, std::byte>);

namespace detail {

template <std::unsigned_integral Int, ByteType Byte>
constexpr Int readLittleEndian(const Byte* p) {
    Int value = 0;
    for (size_t i = sizeof(Int); i-- > 0;) value = static_cast<Int>(value << 8 | static_cast<uint8_t>(p[i]));
    return value;
}

template <std::unsigned_integral Int, ByteType Byte>
constexpr void writeLittleEndian(Byte* p, Int value) {
    for (size_t i = 0; i < sizeof(Int); ++i) p[i] = static_cast<Byte>(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace detail

template <ByteType Byte>
constexpr uint16_t readLe16(const Byte* p) {
    return detail::readLittleEndian<uint16_t>(p);
}

template <ByteType Byte>
constexpr uint32_t readLe32(const Byte* p) {
    return detail::readLittleEndian<uint32_t>(p);
}

template <ByteType Byte>
constexpr void writeLe16(Byte* p, uint16_t value) {
    detail::writeLittleEndian(p, value);
}

template <ByteType Byte>
constexpr void writeLe32(Byte* p, uint32_t value) {
    detail::writeLittleEndian(p, value);
}

template <ByteType Byte>
void appendLe32(std::vector<Byte>& out, uint32_t value) {
    const size_t at = out.size();
    out.resize(at + sizeof value);
    writeLe32(out.data() + at, value);
}

}  // namespace platform
