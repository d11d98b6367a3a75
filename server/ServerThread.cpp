/*
 * Runs a function on a pthread whose stack and guard sizes the caller chooses. The new thread
 * reads body_ through the object's address, so the object must stay in place until join, which the
 * destructor calls, has waited for the body to return.
 */
#include "ServerThread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvo::server {

ServerThread::ServerThread(std::function<void()> body, size_t stackBytes, size_t guardBytes) : body_(std::move(body)) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_attr_setguardsize(&attr, guardBytes);
    const int rc = pthread_create(&thread_, &attr, &ServerThread::start, this);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // Without its threads the server cannot serve: say why and stop, as std::thread would.
        std::fprintf(stderr, "tarvo-server: cannot start a thread (%s)\n", std::strerror(rc));
        std::abort();
    }
    running_ = true;
}

ServerThread::~ServerThread() { join(); }

// running_ makes a second call, such as the destructor's after an explicit join, do nothing.
void ServerThread::join() {
    if (!running_) return;
    pthread_join(thread_, nullptr);
    running_ = false;
}

void* ServerThread::start(void* self) {
    static_cast<ServerThread*>(self)->body_();
    return nullptr;
}

}  // namespace tarvo::server
