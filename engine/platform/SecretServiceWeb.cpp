// The browser has no Secret Service: SecretStore keeps its secrets in its
// owner-only file in the data folder, which lives in the page origin's
// IndexedDB, out of reach of other sites. Nothing is ever waited for.
#include "engine/platform/SecretService.h"

namespace engine {
namespace {

SecretService::Answer unanswered() {
    SecretService::Answer answer;
    answer.problem = "no Secret Service in the browser";
    return answer;
}

}  // namespace

std::chrono::milliseconds SecretService::answerLimit() { return std::chrono::milliseconds(0); }
void SecretService::setAnswerLimit(std::chrono::milliseconds) {}
bool SecretService::busConfigured() { return false; }
SecretService::Answer SecretService::lookup(const std::string&) { return unanswered(); }
SecretService::Answer SecretService::store(const std::string&, const std::string&) { return unanswered(); }
SecretService::Answer SecretService::clear(const std::string&) { return unanswered(); }

}  // namespace engine
