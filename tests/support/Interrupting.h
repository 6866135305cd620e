#pragma once
// Sends a signal to a running tcstool at a chosen moment and reports how it ended.
#include <QByteArray>
#include <QList>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

struct InterruptedRun {
    bool signalled = false; ///< the moment came while the program ran, and the signal was sent
    int status = 0; ///< as waitpid gives it
};

/// Starts tcstool with the arguments (standard error into errPath), waits until moment(pid) is
/// true, sends `signal`, and waits for the end. Gives up waiting after a minute.
inline InterruptedRun InterruptTcstool(const QList<QByteArray>& arguments, int signal,
    const std::function<bool(pid_t)>& moment, const std::string& errPath)
{
    std::vector<char*> argv{const_cast<char*>(TCSTOOL_PATH)};
    for (const QByteArray& a : arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    InterruptedRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, TCSTOOL_PATH, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.status = status;
            return run; // ended before the moment came
        }
        if (moment(pid)) {
            run.signalled = ::kill(pid, signal) == 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!run.signalled)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    return run;
}

/// The bytes the process has read so far, from /proc/PID/io.
inline long long BytesRead(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

/// Whether the program's main thread sleeps (waits), from /proc/PID/stat: a thread that reads,
/// copies or computes runs.
inline bool MainThreadWaits(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')'); // the state follows the program's name
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

/// Whether the folder holds a temporary file of ours (".NAME.XXXXXX.part"); names only, so a
/// folder of large files is looked at quickly.
inline bool HoldsTemporaryFile(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    bool found = false;
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        const QByteArray name(entry->d_name);
        found = found || (name.startsWith('.') && name.endsWith(".part"));
    }
    if (dir)
        ::closedir(dir);
    return found;
}
