#include <gtest/gtest.h>

#include <string>

#include "platform/child_process.h"
#include "support/child_roles.h"
#include "support/temp_folder.h"

int main(int argc, char** argv) {
    // Some tests start this executable again to play a second process.
    if (auto code = runChildRole(argc, argv)) return *code;

    // Whatever the code under test puts in the temporary folder (the install
    // log, the test folders themselves) stays in a folder of this run's own.
    static TempFolder scratch;
    setTemporaryFolder(scratch.path());

    // Natively the registry is a database file: the tests get their own, and
    // the processes they start inherit it. Windows has the real registry.
    static TempFolder registryFolder;
    if (platform::setEnvironmentVariable("GEARSMITHY_REGISTRY", registryFolder.file(L"registry.sqlite3"))) return 5;

    // Menu entries the installer makes go to a folder of the run's own, not
    // into the user's menu (POSIX reads XDG_DATA_HOME; Windows has the prefix).
    static TempFolder menuFolder;
    if (platform::setEnvironmentVariable("XDG_DATA_HOME", menuFolder.path())) return 5;

    // No test waits for a person: questions answer no, messages go to stderr.
    if (platform::setEnvironmentVariable("GS_NO_DIALOGS", L"1")) return 5;

    // Named sections (the installer's single-instance guard) live in the
    // run's own session, so test runs side by side do not meet (POSIX reads
    // XDG_RUNTIME_DIR; under Wine the prefix is the run's own).
    static TempFolder sessionFolder;
    if (platform::setEnvironmentVariable("XDG_RUNTIME_DIR", sessionFolder.path())) return 5;

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
