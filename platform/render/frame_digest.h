#pragma once
// A running 64-bit digest (FNV-1a) of what a frame shows, so a frame equal to the last presented one
// can be left undrawn. Values go in by their bytes; two frames with the same digest look the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace deuce {

class Frame_Digest {
public:
    void add_bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ull;
        }
    }
    template <class T>
    void add(const T& v) {
        add_bytes(&v, sizeof v);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace deuce
