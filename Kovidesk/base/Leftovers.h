// What a maker or a batch command killed half-way leaves behind: its private working tree in the
// temporary folder ("kovidesk-PID-XXXXXX"), a file being written beside its target
// ("NAME.part-PID-XXXXXX") and a web site being built beside its folder (".NAME.part-PID-XXXXXX").
// Each name carries the process that made it, so the next start removes exactly those whose
// process is gone and never touches the files of one still running.
#pragma once

#include <string>

namespace kovi {

// "PID-": put in front of the six characters a temporary name is made unique with.
std::string OwnerMark();

// The private working trees in folder (the temporary folder) whose owner is gone; how many were
// removed.
int RemoveLeftoverTrees(const std::string& folder);
// The ".part-PID-XXXXXX" files and folders in folder whose owner is gone; how many were removed.
int RemoveLeftoverParts(const std::string& folder);

// The folder that private working trees are made in.
std::string TemporaryFolder();

}  // namespace kovi
