#pragma once
// What a call throws, for tests that check failures by their message or code.
#include <functional>
#include <string>

#include "errors/application_exception.h"

// The message of the Error the call throws; "(no error)" when it throws none.
std::string errorOf(const std::function<void()>& call);

// The Error (or FileException) the call throws with the system's reason or
// the details beside it, as describeFailure shows them; "(no error)" when it
// throws none.
std::string errorReasonOf(const std::function<void()>& call);
// The ApplicationException the call throws; one named "(no error)" when it
// throws none.
ApplicationException applicationErrorOf(const std::function<void()>& call);
