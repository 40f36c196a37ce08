// The zov command's process, as its platform starts it: the arguments in UTF-8 whatever the
// platform passes, and the standard streams as byte streams, so that the command's answers and
// the text it reads are the same bytes on every platform (console_posix.cpp, console_win32.cpp).
#ifndef ZOV_TOOLS_CONSOLE_H
#define ZOV_TOOLS_CONSOLE_H

#include <string>
#include <vector>

namespace zovtool {

// The arguments after the program's name, in UTF-8. On Windows they are taken from the process's
// UTF-16 command line (argv holds them in the ANSI code page, which cannot hold every character).
std::vector<std::string> commandArguments(int argc, char **argv);

// Sets the standard streams up before anything is read or written: on Windows in binary mode (a
// line ends in LF alone, as on Linux; nothing is lost to a Ctrl-Z in the input).
void prepareStreams();

}  // namespace zovtool

#endif
