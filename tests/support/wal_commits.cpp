/*
 * Walks the log as raw bytes, frame by frame, and counts those that close a transaction.
 */
#include "support/wal_commits.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace deuce {
namespace {

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the
    // higher ones.
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

}  // namespace

int wal_commits(const std::filesystem::path& database) {
    std::filesystem::path log = database;
    log += "-wal";
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t header = 32;
    const std::size_t frame_header = 24;
    // A log that cannot be opened reads as empty and ends here too.
    if (bytes.size() < header) return 0;
    // With pages of 4096 bytes a frame takes 4120, so frames start at 32, 4152 and so on.
    const std::uint32_t page_size = big_endian(bytes, 8);
    const std::uint32_t salt_1 = big_endian(bytes, 16);
    const std::uint32_t salt_2 = big_endian(bytes, 20);
    int commits = 0;
    // Frames left from before the log started over carry old salts: the count ends there.
    for (std::size_t at = header; at + frame_header + page_size <= bytes.size(); at += frame_header + page_size) {
        if (big_endian(bytes, at + 8) != salt_1 || big_endian(bytes, at + 12) != salt_2) break;
        // Non-commit frames hold 0 here, so a transaction that wrote three pages counts once.
        if (big_endian(bytes, at + 4) != 0) ++commits;
    }
    return commits;
}

}  // namespace deuce
