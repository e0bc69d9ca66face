// POSIX runs the job in a terminal or with a window of its own: no console to
// show.
#include "platform/sign_of_work.h"

namespace platform {

struct SignOfWork::State {};

SignOfWork::SignOfWork() = default;
SignOfWork::~SignOfWork() = default;
std::error_code SignOfWork::start() { return {}; }
void SignOfWork::stop() {}
bool SignOfWork::running() const { return false; }

}  // namespace platform
