/*
 * Runs each libsecret call on a helper thread and waits for its answer up to a time limit. lookup,
 * store and clear hand their work to answerInTime, which returns the helper's Answer or, when time
 * runs out, cancels the call and reports it unanswered. A lookup that is answered but has no value
 * means nothing is stored under the key.
 */
#include "engine/platform/SecretService.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <libsecret/secret.h>
#include <memory>
#include <thread>

namespace engine {
namespace {

// Long enough for a keyring that is busy starting up, short enough that
// a stuck bus only costs a moment at the first access.
std::atomic<std::chrono::milliseconds> limit{std::chrono::milliseconds(1500)};

const SecretSchema* schema() {
    // Static, so the pointer stays valid for a helper thread that outlives its caller.
    // Zero-initialising the schema leaves the attribute after "key" without a name, which ends the
    // list for libsecret.
    static const SecretSchema s = [] {
        SecretSchema built{};
        built.name = "com.cinch.Secret";
        built.flags = SECRET_SCHEMA_NONE;
        built.attributes[0].name = "key";
        built.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return built;
    }();
    return &s;
}

// Takes ownership of error: the message is copied before it is freed. Null is accepted and gives
// "unknown error".
SecretService::Answer failure(GError* error) {
    SecretService::Answer answer;
    answer.problem = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return answer;
}

// The libsecret call runs on a helper thread that shares only this state, so
// a call that never comes back can be cancelled and left behind safely.
struct PendingCall {
    std::promise<SecretService::Answer> answer;
    GCancellable* cancellable = g_cancellable_new();
    // Runs when the last shared_ptr goes, whether the waiter or the helper finishes last.
    ~PendingCall() { g_object_unref(cancellable); }
};

SecretService::Answer answerInTime(std::function<SecretService::Answer(GCancellable*)> call) {
    auto pending = std::make_shared<PendingCall>();
    std::future<SecretService::Answer> answer = pending->answer.get_future();
    // Detached because joining would wait for a stuck call. A promise is used since its future,
    // unlike one from std::async, does not block when destroyed.
    std::thread([pending, call = std::move(call)] { pending->answer.set_value(call(pending->cancellable)); }).detach();
    if (answer.wait_for(limit.load()) == std::future_status::ready) return answer.get();
    // Cancelling is a request, so the helper may still finish and set an answer nobody reads. A
    // store or clear reported as late may therefore have taken effect.
    g_cancellable_cancel(pending->cancellable);
    SecretService::Answer late;
    late.problem = "no answer within the time limit";
    return late;
}

}  // namespace

std::chrono::milliseconds SecretService::answerLimit() { return limit.load(); }

// Applies to waits that start afterwards; a wait in progress keeps the limit it loaded.
void SecretService::setAnswerLimit(std::chrono::milliseconds newLimit) { limit.store(newLimit); }

bool SecretService::busConfigured() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

SecretService::Answer SecretService::lookup(const std::string& key) {
    // The key is captured by value because the helper may still use it after lookup has returned.
    return answerInTime([key](GCancellable* cancellable) {
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(schema(), cancellable, &error, "key", key.c_str(), nullptr);
        if (error) return failure(error);
        Answer answer;
        answer.answered = true;
        // Null without an error means no such secret; value then stays empty although the call was
        // answered.
        if (secret) {
            answer.value = secret;
            secret_password_free(secret);
        }
        return answer;
    });
}

SecretService::Answer SecretService::store(const std::string& key, const std::string& value) {
    return answerInTime([key, value](GCancellable* cancellable) {
        GError* error = nullptr;
        // The label is for people browsing the keyring; lookups match on the "key" attribute.
        std::string label = "cinch " + key;
        bool stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                 cancellable, &error, "key", key.c_str(), nullptr);
        if (!stored) return failure(error);
        Answer answer;
        answer.answered = true;
        return answer;
    });
}

SecretService::Answer SecretService::clear(const std::string& key) {
    return answerInTime([key](GCancellable* cancellable) {
        GError* error = nullptr;
        // False without an error only means there was nothing to remove.
        secret_password_clear_sync(schema(), cancellable, &error, "key", key.c_str(), nullptr);
        // The error alone decides, so clearing a key that was not stored counts as answered.
        if (error) return failure(error);
        Answer answer;
        answer.answered = true;
        return answer;
    });
}

}  // namespace engine
