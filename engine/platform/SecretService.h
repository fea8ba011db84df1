#pragma once
// The desktop's Secret Service (gnome-keyring, KWallet) through libsecret.
// Every call waits a bounded time: a session bus that is missing, stuck or
// without a secret service must never hang the game, it only makes the call
// count as unanswered.
#include <chrono>
#include <optional>
#include <string>

namespace engine {

class SecretService {
public:
    // How long a call may take before it counts as unanswered.
    static std::chrono::milliseconds answerLimit();
    static void setAnswerLimit(std::chrono::milliseconds limit);

    struct Answer {
        bool answered = false;             // false: no service, refused, or too slow
        std::optional<std::string> value;  // a lookup's secret, if the service has one
        std::string problem;               // why it was not answered, never a secret
    };

    // Whether there is a session bus to ask at all.
    static bool busConfigured();

    static Answer lookup(const std::string& key);
    static Answer store(const std::string& key, const std::string& value);
    static Answer clear(const std::string& key);
};

}  // namespace engine
