#pragma once
// Every gsmod command takes its arguments (after the command word) and returns
// the process exit code. Failures are thrown; main reports them.
#include "command_line.h"

namespace gsmod {

int listChunks(Args args);
int catChunk(Args args);
int createContainer(Args args);
int catAnyChunk(Args args);
int packMod(Args args);
int attachPackage(Args args);
int showDescription(Args args);
int verifyPackage(Args args);
int describePackage(Args args);
// install SETUP --install-path DIR ...: the installation engine from a terminal.
int installMod(Args args);
// uninstall UNINSTALLER [--force]: undoes an installation.
int uninstallMod(Args args);
// recover GAME_DIR: finishes or undoes a run that was cut off.
int recoverRun(Args args);
// img ls|add|add-all|extract|rm|rebuild|new: IMG archives.
int imgCommand(Args args);

}  // namespace gsmod
