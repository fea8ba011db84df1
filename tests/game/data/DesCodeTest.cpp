/*
 * Checks DesCode in two parts: turning text into enciphered Base64 and back, and obtaining the
 * key. Encryption and decryption answer with an optional, so a bad key or damaged text shows as
 * nullopt and leaves the log empty. These tests pass their passwords in directly and touch no
 * storage. The PassWord tests run on DataFolderTest instead, because the key is kept in the secret
 * store and must start out absent.
 */
#include "game/data/DesCode.h"

#include <gtest/gtest.h>

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "tests/game/data/DataFolderTest.h"

namespace {

// Reference values from an independent DES-CBC/PKCS#7 implementation with
// the same initialisation vector and the key "abcdefgh".
struct KnownAnswer {
    std::string plain;
    std::string cipher;
    friend void PrintTo(const KnownAnswer& c, std::ostream* os) {
        *os << "plain text " << ::testing::PrintToString(c.plain);
    }
};

class DesCodeKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

// Padding is always added, which the lengths show: "hello" fills one block of 8 bytes (12 Base64
// characters), while "12345678" already fills a block and gets a second one made of padding (24
// characters).
TEST_P(DesCodeKnownAnswer, MatchesStandardDesCbc) {
    EXPECT_EQ(DesCode::EncryptDES(GetParam().plain, "abcdefgh"), GetParam().cipher);
    EXPECT_EQ(DesCode::DecryptDES(GetParam().cipher, "abcdefgh"), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Blocks, DesCodeKnownAnswer,
                         ::testing::Values(KnownAnswer{"hello", "JbD+Ju9hGg0="},
                                           KnownAnswer{"12345678", "m40b7f/PYvN2MYcdDP8rSQ=="},
                                           KnownAnswer{R"({"_level":12})", "RiMYEW9d3q3X0ZIve8pcmg=="}));

class DesCodeRoundTrip : public ::testing::TestWithParam<std::string> {};

// The empty text is a valid input: it enciphers to a block of padding and comes back as "", not as
// nullopt. The Base64 must stay on one line.
TEST_P(DesCodeRoundTrip, DecryptGivesBackTheInput) {
    auto cipher = DesCode::EncryptDES(GetParam(), "password");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(DesCode::DecryptDES(*cipher, "password"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, DesCodeRoundTrip,
                         ::testing::Values("", "{}", "轿车模式 and 货车模式",
                                           R"({"_isA":true,"TimeEventDict":{"Time10s":"Time10s"}})"));

TEST(DesCode, OnlyTheFirstEightCharactersOfThePasswordMatter) {
    auto cipher = DesCode::EncryptDES("{}", "abcdefgh-one");
    EXPECT_EQ(cipher, DesCode::EncryptDES("{}", "abcdefgh-two"));
    EXPECT_EQ(DesCode::DecryptDES(*cipher, "abcdefgh"), "{}");
}

TEST(DesCode, WhiteSpaceInTheBase64TextIsSkipped) {
    EXPECT_EQ(DesCode::DecryptDES("m40b7f/P\nYvN2MYcd DP8rSQ==\n", "abcdefgh"), "12345678");
}

struct Failure {
    const char* what;
    std::string text;
    std::string password;
    friend void PrintTo(const Failure& c, std::ostream* os) { *os << c.what; }
};

class DesCodeFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(DesCodeFailure, GivesNoTextAndLogsNothing) {
    engine::LogCapture log;
    EXPECT_EQ(DesCode::DecryptDES(GetParam().text, GetParam().password), std::nullopt);
    EXPECT_TRUE(log.entries().empty());
}

// The Chinese password has eight characters but 24 bytes in UTF-8, so it is refused and not cut to
// 8 bytes. "aGVsbG8=" is valid Base64 for 5 bytes, which is no whole block. The wrong key passes
// the checks on key and length, so there the deciphered block itself is refused.
INSTANTIATE_TEST_SUITE_P(Cases, DesCodeFailure,
                         ::testing::Values(Failure{"short password", "JbD+Ju9hGg0=", "abcdefg"},
                                           Failure{"key longer than 8 bytes", "JbD+Ju9hGg0=", "密码密码密码密码"},
                                           Failure{"weak key", "JbD+Ju9hGg0=", std::string(8, '\x01')},
                                           Failure{"semi-weak key", "JbD+Ju9hGg0=", "\x01\x1F\x01\x1F\x01\x0E\x01\x0E"},
                                           Failure{"not Base64", "JbD+Ju9h!g0=", "abcdefgh"},
                                           Failure{"missing padding", "JbD+Ju9hGg0", "abcdefgh"},
                                           Failure{"not a whole block", "aGVsbG8=", "abcdefgh"},
                                           Failure{"empty cipher text", "", "abcdefgh"},
                                           Failure{"wrong key", "JbD+Ju9hGg0=", "hgfedcba"}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "semi-weak key" becomes semi_weak_key. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(DesCode, EncryptRefusesTheSameBadKeys) {
    engine::LogCapture log;
    EXPECT_EQ(DesCode::EncryptDES("{}", "short"), std::nullopt);
    EXPECT_EQ(DesCode::EncryptDES("{}", std::string(8, '\x01')), std::nullopt);
    // Eight of these characters take 16 bytes in UTF-8, too many for a DES key.
    EXPECT_EQ(DesCode::EncryptDES("{}", "ééééééééé"), std::nullopt);
    EXPECT_TRUE(log.entries().empty());
}

using DesCodePassWord = DataFolderTest;

TEST_F(DesCodePassWord, IsMadeOnceFromTheDeviceIdentifierAndKeptAsASecret) {
    engine::LogCapture log;
    const std::string key = DesCode::PassWord();
    EXPECT_EQ(key, engine::Device::uniqueIdentifier().substr(0, 8));
    EXPECT_EQ(engine::SecretStore::get("KeyString"), key);
    EXPECT_FALSE(engine::Preferences::hasKey("KeyString"));
    EXPECT_EQ(log.count("key in null."), 1u);
    for (const auto& text : log.texts()) EXPECT_EQ(text.find(key), std::string::npos) << text;

    // The second call finds the stored key: the value is the same and the message count stays at
    // 1.
    EXPECT_EQ(DesCode::PassWord(), key);
    EXPECT_EQ(log.count("key in null."), 1u);
}

// All 15 characters come back; shortening to eight is left to the cipher functions.
TEST_F(DesCodePassWord, AStoredKeyIsUsedAsItIs) {
    engine::SecretStore::set("KeyString", "stored-key-1234");
    EXPECT_EQ(DesCode::PassWord(), "stored-key-1234");
}

}  // namespace
