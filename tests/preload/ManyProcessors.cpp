// Preloaded (LD_PRELOAD) into a program the tests start, so that it sees a machine with 64
// processors: the online count and the affinity mask, which are what the thread pools size
// themselves by.
#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kProcessors = 64;

} // namespace

extern "C" long sysconf(int name) noexcept
{
    if (name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF)
        return kProcessors;
    static const auto next = reinterpret_cast<long (*)(int)>(dlsym(RTLD_NEXT, "sysconf"));
    return next(name);
}

extern "C" int sched_getaffinity(pid_t, size_t size, cpu_set_t *mask) noexcept
{
    if (size * 8 < kProcessors) {
        errno = EINVAL;
        return -1;
    }
    std::memset(mask, 0, size);
    for (int cpu = 0; cpu < kProcessors; ++cpu)
        CPU_SET_S(cpu, size, mask);
    return 0;
}
