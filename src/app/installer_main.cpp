// The installer program. Until its start-up is written it only says so; the
// build already gives it the container at its tail that start-up will read.
#include "platform/console.h"

int main() {
    platform::writeStandardError("Gearsmithy: this build carries no installer yet.\n");
    return 0;
}
