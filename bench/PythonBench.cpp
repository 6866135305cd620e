// The quorlin Python package's measures: bench/python_bench.py, run with Debian's python3 on
// the package in this build tree. It prints its own lines in the harness's format.
#include "bench/Measures.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace bench {

int PythonMeasures(const Files& files)
{
    const std::string script = QUORLIN_SOURCE_DIR "/bench/python_bench.py";
    setenv("PYTHONPATH", QUORLIN_PYTHON_PACKAGE_DIR, 1);
    std::fflush(stdout);
    char* argv[] = {const_cast<char*>(QUORLIN_PYTHON), const_cast<char*>(script.c_str()),
        const_cast<char*>(files.dir.c_str()), const_cast<char*>(TCSTOOL_PATH), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, QUORLIN_PYTHON, nullptr, nullptr, argv, environ) != 0) {
        std::printf("python measures: cannot start %s | MISS\n", QUORLIN_PYTHON);
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) {
        std::printf("python measures: the script failed | MISS\n");
        return 1;
    }
    return WEXITSTATUS(status);
}

} // namespace bench
