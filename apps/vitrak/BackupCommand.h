#pragma once

// "--backup FILE" and "--restore FILE": the current user's diary backed up or restored without
// a window, for scripts. Messages go to the error output; the exit codes are these.
enum TBackupExit : int {
    beDone = 0,
    beFailed = 1,      // the backup or restore could not be made (a full disk, the engine refused)
    beBadFile = 2,     // the file is not a backup this program can restore, or the command is wrong
    beNoDiary = 3,     // the diary could not be opened
};

// Whether the arguments ask for the command-line form.
bool WantsBackupCommand(int argc, char** argv);
// Runs it; the process's exit code.
int RunBackupCommand(int argc, char** argv);
