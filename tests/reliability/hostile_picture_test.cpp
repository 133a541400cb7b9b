// Pictures that the fuzzer found breaking a decoder (a JPEG Huffman table of more than 256 codes
// wrote past stb_image's tables, damaged scans read before and past them; a 93-byte PNG asked for
// 2 GB) are refused with a reason, both by the size peek and by the decoder. The inputs are checked in beside this file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/image.h"

namespace deuce {
namespace {

std::string input(const char* name) {
    const std::filesystem::path file = std::filesystem::path(DEUCE_TEST_DATA) / ".." / "reliability" / "inputs" / name;
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Hostile_Pictures, FoundByTheFuzzerAreRefusedWithAReason) {
    struct Case {
        const char* file;
        bool peek_refuses;  // the header alone already gives it away
        const char* reason;
    };
    const Case cases[] = {
        {"jpeg_huffman_overflow.jpg", true, "Huffman"},
        {"jpeg_huffman_overflow_fill_bytes.jpg", true, "known type"},  // fill bytes before the start: not a JPEG
        {"png_chunk_claims_2gb.png", false, "runs past the end"},
        {"jpeg_cut_mid_scan.jpg", false, "premature end"},  // damaged, not shown half grey
        {"jpeg_huffman_read_before_table.jpg", false, "not defined"},
        {"jpeg_huffman_read_past_table.jpg", true, "extraneous bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = input(c.file);
        ASSERT_FALSE(bytes.empty());
        const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        int w = 0;
        int h = 0;
        if (c.peek_refuses) {
            EXPECT_FALSE(peek_image_size(data, bytes.size(), w, h));
        }
        Image image;
        std::string error;
        EXPECT_FALSE(decode_image(data, bytes.size(), image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(image.empty());
    }
}

TEST(Hostile_Pictures, AnEmptyFirstDataChunkStillDecodesOrFailsCleanly) {
    const std::string bytes = input("png_empty_first_data_chunk.png");
    ASSERT_FALSE(bytes.empty());
    Image image;
    std::string error;
    const bool ok = decode_image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error);
    EXPECT_EQ(ok, !image.empty()) << error;
    if (!ok) {
        EXPECT_FALSE(error.empty());
    }
}

TEST(Hostile_Pictures, TheGamesOwnPicturesStillDecode) {
    const std::filesystem::path corpus = std::filesystem::path(DEUCE_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "picture";
    int decoded = 0;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Image image;
        std::string error;
        EXPECT_TRUE(decode_image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error))
            << e.path() << ": " << error;
        ++decoded;
    }
    EXPECT_GE(decoded, 3);
}

}  // namespace
}  // namespace deuce
