#include <gtest/gtest.h>

#include "engine/io/base64.h"
#include "engine/io/digest.h"
#include "engine/io/gzip.h"
#include "engine/io/url_encoding.h"

namespace {

std::string Unhex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(Digest, HmacSha256MatchesRfc4231) {
    struct Case {
        std::string key, data;
        const char* mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (auto& c : cases) EXPECT_EQ(engine::HmacSha256Hex(c.key, c.data), c.mac) << c.data;
    // Case 5 checks only the first 128 bits.
    EXPECT_EQ(engine::HmacSha256Hex(std::string(20, '\x0c'), "Test With Truncation").substr(0, 32),
              "a3b6167473100ee06e0c796c2955552b");
    EXPECT_EQ(engine::HmacSha256Hex("", "").size(), 64u);
}

TEST(Digest, Sha256OfKnownTexts) {
    EXPECT_EQ(engine::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(engine::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Gzip, RoundTripsTextAndBinary) {
    std::string big;
    for (int i = 0; i < 100000; ++i) big += std::to_string(i * 7919 % 1000) + ",";
    for (std::string text : {std::string(), std::string("{\"userName\":\"行脚老客\"}"),
                             std::string("\0\1\2\xff", 4), big}) {
        std::string packed = engine::GzipCompress(text);
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");
        auto back = engine::GzipDecompress(packed);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, text);
    }
}

TEST(Gzip, ReadsEveryMemberOfAStream) {
    auto back = engine::GzipDecompress(engine::GzipCompress("ab") + engine::GzipCompress("cd"));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, "abcd");
}

TEST(Gzip, DamagedStreamsAreErrors) {
    std::string packed = engine::GzipCompress(std::string(5000, 'x') + "tail");
    std::string corrupt = packed;
    corrupt[corrupt.size() - 6] ^= 0x55;  // the checksum no longer fits
    std::string badBody = packed;
    badBody[12] ^= 0xff;
    for (const std::string& bad :
         {std::string(), std::string("not gzip at all"), packed.substr(0, packed.size() / 2),
          packed.substr(0, packed.size() - 1), corrupt, badBody, packed + "trailing"}) {
        auto r = engine::GzipDecompress(bad);
        EXPECT_FALSE(r) << bad.size();
        if (!r) {
            EXPECT_EQ(r.error().rfind("gzip: ", 0), 0u) << r.error();
        }
    }
}

TEST(Gzip, RefusesContentBeyondTheCap) {
    std::string packed = engine::GzipCompress(std::string(100000, 'z'));
    auto capped = engine::GzipDecompress(packed, 65536);
    ASSERT_FALSE(capped);
    EXPECT_NE(capped.error().find("larger than"), std::string::npos);
    EXPECT_TRUE(engine::GzipDecompress(packed, 100000));
    // The real cap: a bomb of zeros one byte over 64 MiB.
    std::string bomb = engine::GzipCompress(std::string(engine::kGzipMaxOutput + 1, '\0'));
    EXPECT_LT(bomb.size(), 200000u);
    EXPECT_FALSE(engine::GzipDecompress(bomb));
}

TEST(Base64, EncodesAndDecodesRfc4648Vectors) {
    std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    for (auto& [raw, text] : vectors) {
        EXPECT_EQ(engine::Base64Encode(raw), text);
        auto back = engine::Base64Decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, raw);
        EXPECT_TRUE(engine::IsBase64(text));
    }
}

TEST(Base64, StrictDecodingRefusesEverythingElse) {
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9v", "Zm9v====", "Zg==Zg==", "=Zg=",
                            "Zh==", "Zm9=", "{\"a\":1}", "Zm9-", "Zm9_"}) {
        EXPECT_FALSE(engine::IsBase64(bad)) << bad;
        auto r = engine::Base64Decode(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().rfind("base64: ", 0), 0u);
    }
}

TEST(UrlEncoding, QueryValuesAndForms) {
    EXPECT_EQ(engine::PercentEncode("abcXYZ019-._~"), "abcXYZ019-._~");
    EXPECT_EQ(engine::PercentEncode("a b&c=d/é+"), "a%20b%26c%3Dd%2F%C3%A9%2B");
    EXPECT_EQ(engine::FormEncode({{"appid", "x y"}, {"code", "a&b*"}, {"名", ""}}),
              "appid=x+y&code=a%26b*&%E5%90%8D=");
    EXPECT_EQ(engine::FormEncode({}), "");
}

}  // namespace
