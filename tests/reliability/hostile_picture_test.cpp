// Pictures that the fuzzer found breaking a decoder (a JPEG Huffman table of more than 256 codes
// wrote past stb_image's tables, damaged scans read before and past them; a 93-byte PNG asked for
// 2 GB) are refused with a reason, both by the size peek and by the decoder. The inputs are checked in beside this
// file.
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

std::uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + count; ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// A sound 1x1 PNG whose header, checksum and all, now claims width x height.
std::string png_claiming(std::uint32_t width, std::uint32_t height) {
    Image one;
    one.resize(1, 1, Color(1, 0, 0, 1));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "deuce-claim.png";
    EXPECT_TRUE(write_png(file, one));
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    // Signature (8), length (4), "IHDR" (4), then width and height; the checksum covers type and data.
    put_u32(bytes, 16, width);
    put_u32(bytes, 20, height);
    put_u32(bytes, 29, crc32(bytes, 12, 17));
    return bytes;
}

TEST(Hostile_Pictures, PicturesPastTheLimitsAreRefusedBeforeTheirPixelsTakeMemory) {
    struct Case {
        const char* what;
        std::uint32_t width;
        std::uint32_t height;
        Decode_Limits limits;
        const char* reason;
    };
    const Case cases[] = {
        // 16384 x 16384 would take 1 GB of pixels from a file of a few dozen bytes.
        {"a huge claim under the default limits", 16384, 16384, Decode_Limits(), "exceeds user limit"},
        {"wider than the caller allows", 300, 10, Decode_Limits{256, 1u << 20}, "exceeds user limit"},
        {"more bytes than the caller allows", 200, 200, Decode_Limits{256, 100000}, "more than 100000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = png_claiming(c.width, c.height);
        const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        int w = 0;
        int h = 0;
        ASSERT_TRUE(peek_image_size(data, bytes.size(), w, h));
        EXPECT_EQ(w, static_cast<int>(c.width));
        Image image;
        std::string error;
        EXPECT_FALSE(decode_image(data, bytes.size(), image, error, c.limits));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(image.empty());
    }
    // Within the limits the same file is simply a damaged picture: its data holds one pixel.
    const std::string small = png_claiming(1, 1);
    Image image;
    std::string error;
    EXPECT_TRUE(decode_image(reinterpret_cast<const std::uint8_t*>(small.data()), small.size(), image, error)) << error;
    EXPECT_EQ(image.pixel(0, 0).r, 1.0f);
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
    const std::filesystem::path corpus =
        std::filesystem::path(DEUCE_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "picture";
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
