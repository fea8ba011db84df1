#include "game/data/DesCode.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Storage.h"

namespace {

constexpr const char* kKeyStringName = "KeyString";
constexpr size_t kKeyCharacters = 8;

// The UTF-8 bytes of the password's first 8 characters, when they make a
// usable DES key.
std::optional<des_ctx> keyFrom(const std::string& password) {
    size_t end = 0;
    char32_t codePoint;
    for (size_t characters = 0; characters < kKeyCharacters; ++characters) {
        if (end >= password.size()) return std::nullopt;
        const size_t length = engine::decodeUtf8At(password, end, codePoint);
        if (length == 0) return std::nullopt;
        end += length;
    }
    if (end != DES_KEY_SIZE) return std::nullopt;
    des_ctx context;
    // des_set_key refuses the weak and semi-weak keys.
    if (!des_set_key(&context, reinterpret_cast<const uint8_t*>(password.data()))) return std::nullopt;
    return context;
}

void encipherBlocks(des_ctx& key, std::vector<uint8_t>& data) {
    // Nettle overwrites the vector with the last cipher block, so each call needs its own copy.
    // The data length must be a multiple of the block size, which the padding in EncryptDES
    // ensures.
    auto iv = DesCode::Keys;
    cbc_encrypt(&key, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv.data(), data.size(),
                data.data(), data.data());
}

void decipherBlocks(des_ctx& key, std::vector<uint8_t>& data) {
    // Must start from the same vector as encipherBlocks, or the first block comes out wrong.
    auto iv = DesCode::Keys;
    cbc_decrypt(&key, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv.data(), data.size(),
                data.data(), data.data());
}

std::string toBase64(const std::vector<uint8_t>& bytes) {
    // The raw encoder writes exactly this many characters and no terminating zero.
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), bytes.data());
    return text;
}

std::optional<std::vector<uint8_t>> fromBase64(const std::string& text) {
    // This size is an upper bound; length receives the real count and the vector is cut to it
    // below.
    std::vector<uint8_t> bytes(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx context;
    base64_decode_init(&context);
    size_t length = bytes.size();
    if (!base64_decode_update(&context, &length, bytes.data(), text.size(), text.data()) ||
        !base64_decode_final(&context)) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::string DesCode::PassWord() {
    // An empty stored key counts as none and is replaced.
    if (auto stored = engine::SecretStore::get(kKeyStringName); stored && !stored->empty()) return *stored;
    engine::Log::info("key in null.");
    std::string key = engine::Device::uniqueIdentifier().substr(0, kKeyCharacters);
    if (!engine::SecretStore::set(kKeyStringName, key)) {
        engine::Log::warning("The cipher key could not be stored; it is made again on the next run");
    }
    return key;
}

std::optional<std::string> DesCode::EncryptDES(const std::string& encryptString, const std::string& password) {
    auto key = keyFrom(password);
    if (!key) return std::nullopt;
    // The padding is 1 to 8 bytes, each holding the count: 5 bytes of text get three bytes of
    // value 3, and 8 bytes get a whole block of 8s. The last byte thus tells DecryptDES how much
    // to remove.
    const size_t padding = DES_BLOCK_SIZE - encryptString.size() % DES_BLOCK_SIZE;
    std::vector<uint8_t> data(encryptString.begin(), encryptString.end());
    data.insert(data.end(), padding, static_cast<uint8_t>(padding));
    encipherBlocks(*key, data);
    return toBase64(data);
}

std::optional<std::string> DesCode::DecryptDES(const std::string& decryptString, const std::string& password) {
    auto key = keyFrom(password);
    if (!key) return std::nullopt;
    auto data = fromBase64(decryptString);
    if (!data || data->empty() || data->size() % DES_BLOCK_SIZE != 0) return std::nullopt;
    decipherBlocks(*key, *data);
    const uint8_t padding = data->back();
    if (padding == 0 || padding > DES_BLOCK_SIZE) return std::nullopt;
    for (size_t i = data->size() - padding; i < data->size(); ++i) {
        if ((*data)[i] != padding) return std::nullopt;
    }
    std::string text(data->begin(), data->end() - padding);
    if (!engine::isValidUtf8(text)) return std::nullopt;
    return text;
}
