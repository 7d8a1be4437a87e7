#pragma once
// An Xvfb server of the test's own: started with -displayfd so that it picks a free display, and
// ended with the test. Ready() is false when it could not be started.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class XvfbServer {
public:
    XvfbServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 3);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // Waits for the display number or for the end of the pipe (the server could not start),
        // however slowly a loaded machine starts it; the test's watchdog bounds the wait.
        while (poll(&p, 1, -1) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            // A server still starting up may not act on SIGTERM yet: give it five seconds, then
            // end it for certain, so the test never waits for it without end.
            kill(pid_, SIGTERM);
            for (int i = 0; i < 500; ++i) {
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
                usleep(10000);
            }
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return !display_.empty(); }
    const char* Display() const { return display_.c_str(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};
