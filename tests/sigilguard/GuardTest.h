#pragma once

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <string>
#include <vector>

namespace guard_test {

using testing_support::Bytes;
using testing_support::RunResult;
using testing_support::TempDir;

// sigilguard with args in dir; unprivileged runs it as nobody.
RunResult guard(const TempDir& dir, const std::vector<std::string>& args,
                bool unprivileged = false);

// The same under strace with straceArgs (the sanitizers' leak check cannot run under it).
RunResult tracedGuard(const TempDir& dir, const std::vector<std::string>& straceArgs,
                      const std::vector<std::string>& args);

using testing_support::haveStrace;

// The names in dir, sorted.
std::vector<std::string> filesIn(const TempDir& dir);

// sha256sum's digest of the file at path.
std::string sha256(const std::string& path);

// Whether undo is a whole undo file for wad, read independently of the program: a PWAD
// whose first lump is UNDOINFO and which holds every target wad has, under its name, with
// wad's bytes.
bool undoIsWhole(const Bytes& undo, const Bytes& wad);

} // namespace guard_test
