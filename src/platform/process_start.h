#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin {

// Starts `program` with the given arguments (argv[1..]) and returns without waiting for it.
// The program gets an argument vector, never a shell command line, so no character of a path or
// an argument is interpreted. A name without a '/' is looked up in PATH. The child runs in its
// own session, with this process's environment and current folder, and inherits no descriptor
// except standard input, output and error. Returns 0 when the program was started, otherwise
// the errno value of the failure (ENOENT, EACCES, ...); *error then says why.
int StartProgram(const std::string& program, const std::vector<std::string>& args,
                 std::string* error = nullptr);

// Runs `program` (a path) with the given arguments, standard input from /dev/null and standard
// output and error into the two files (created or replaced), and waits for it. Returns its exit
// status, or -1 when it could not be started or did not exit normally (*error says why).
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& outFile, const std::filesystem::path& errFile,
               std::string* error = nullptr);

}  // namespace tavrin
