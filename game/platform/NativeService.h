// NativeService: the base of the platform services behind NativeAccess (store, movie, share,
// review, analytics, device, web pages, ads). On this desktop each service starts as a stub that
// does what a machine without the phone's service safely can: it writes one log line per request
// and records the request, so tests and the desktop's own replacements can see what the game
// asked for. A service with real desktop behaviour derives from the stub and is installed in
// NativeAccessObjC in its place.
#pragma once

#include <string>
#include <vector>

// A result or event reported back to the game: a plain function with the caller's context.
using NativePurchaseResult = void (*)(void* context, bool success);
using NativeEvent = void (*)(void* context);

// One request the game made of a platform service.
struct NativeRequest {
    std::string service;
    std::string operation;
    std::string argument;

    bool operator==(const NativeRequest& other) const
    {
        return service == other.service && operation == other.operation && argument == other.argument;
    }
};

// "service operation(argument)", for test output and logs.
inline std::string describe(const NativeRequest& request)
{
    return request.service + " " + request.operation + "(" + request.argument + ")";
}

// The requests of every service in the order they were made.
class NativeRequestLog {
public:
    void append(NativeRequest request) { m_requests.push_back(std::move(request)); }
    const std::vector<NativeRequest>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    std::vector<NativeRequest> m_requests;
};

class NativeService {
public:
    // The log may be null: such a service records nothing.
    NativeService(const char* name, NativeRequestLog* log)
        : m_name(name)
        , m_log(log)
    {
    }
    virtual ~NativeService() = default;
    NativeService(const NativeService&) = delete;
    NativeService& operator=(const NativeService&) = delete;

    const std::string& name() const { return m_name; }

protected:
    // Logs "native: <service> <operation>(<argument>)" and records the request.
    void record(const char* operation, const std::string& argument = std::string());
    // Records the request without the log line, for a service whose real work logs its own.
    void remember(const char* operation, const std::string& argument = std::string());

private:
    std::string m_name;
    NativeRequestLog* m_log;
};
