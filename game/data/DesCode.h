#pragma once
// DES-CBC string cipher with PKCS#7 padding, Base64 text on the outside and a
// per-device key. Every failure comes back as no text and logs nothing, so a
// key never reaches the log through an error message.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class DesCode {
public:
    // The initialisation vector: fixed so that a file enciphered on one run
    // deciphers on every later one.
    static constexpr std::array<std::uint8_t, 8> Keys{0x43, 0x69, 0x6E, 0x63, 0x68, 0x21, 0x4B, 0x56};

    // The device's key, kept under "KeyString" in the protected secret store
    // and made from the device identifier on first use.
    static std::string PassWord();

    // Only the first 8 characters of password form the key; they must be
    // 8 bytes of UTF-8 and not a weak or semi-weak DES key.
    static std::optional<std::string> EncryptDES(const std::string& encryptString, const std::string& password);
    // White space in the Base64 text (the line feed ending a file) is skipped.
    // A result that is not valid UTF-8 means a wrong key and counts as failure.
    static std::optional<std::string> DecryptDES(const std::string& decryptString, const std::string& password);
};
