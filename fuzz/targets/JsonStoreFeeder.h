#pragma once
// The JSON store with its cipher: Base64 and DES text from a file, keys made
// of arbitrary bytes, and an enciphered store loading a damaged file.
#include <span>

#include "engine/core/Utf8.h"
#include "engine/platform/Storage.h"
#include "fuzz/targets/FuzzWorld.h"
#include "game/data/DesCode.h"
#include "game/data/IJsonData.h"

namespace fuzzing {

class FuzzJsonStore : public IJsonData<FuzzJsonStore> {
public:
    FuzzJsonStore() = default;
};

inline void feedJsonStore(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    constexpr const char* kStoreKey = "CinchKey";
    // An odd first byte takes the next bytes as the password.
    std::string password = kStoreKey;
    std::string text = textOf(input);
    if (!input.empty() && (input[0] & 1) && input.size() > 1) {
        const size_t length = std::min<size_t>(input.size() - 1, 1 + input[0] % 12);
        password = text.substr(1, length);
        text = text.substr(1 + length);
    }

    if (const auto plain = DesCode::DecryptDES(text, password)) {
        const auto cipher = DesCode::EncryptDES(*plain, password);
        check(cipher.has_value(), "a key that deciphers also enciphers");
        check(DesCode::DecryptDES(*cipher, password) == plain, "deciphered text enciphers back to itself");
    }
    if (const auto cipher = DesCode::EncryptDES(text, password)) {
        const auto back = DesCode::DecryptDES(*cipher + "\n", password);
        check(engine::isValidUtf8(text) ? back == text : !back.has_value(), "enciphered text deciphers back");
    }

    if (engine::SecretStore::get("KeyString") != kStoreKey) engine::SecretStore::set("KeyString", kStoreKey);
    FuzzWorld::write(world.dataFolder() + "FuzzStore", textOf(input));
    FuzzJsonStore store;
    store.InitData("FuzzStore", true, true);
}

}  // namespace fuzzing
