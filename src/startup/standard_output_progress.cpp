/*
 * Prints each progress report that differs from the previous one as a UTF-8 line on standard
 * output.
 */
#include "startup/standard_output_progress.h"

#include "platform/console.h"
#include "platform/text_encoding.h"

void StandardOutputProgress::report(unsigned percentage, const std::wstring& text) {
    // The first report prints unless its percentage equals ~0u, the starting value of
    // lastPercentage_.
    if (percentage == lastPercentage_ && text == lastText_) return;
    lastPercentage_ = percentage;
    lastText_ = text;
    const std::string line = std::to_string(percentage) + " " + platform::wideToUtf8Lossy(text) + "\n";
    // A closed output ends nobody's installation.
    (void)platform::writeStandardOutput(line.data(), line.size());
}
