/*
 * Turns tracker calls into JSON records appended to a log, and hooks the process's terminate
 * handler so that an uncaught exception leaves a record too. The handler is a plain function
 * without an object, so it reaches the tracker through the file's static pointer.
 */
#include "native/desktop/analytics/DesktopAnalytics.h"

#include <cstdlib>
#include <exception>

#include "engine/core/base/GxLog.h"

namespace {

// The started tracker that reports uncaught exceptions, and the handler it put aside.
const DesktopAnalytics* s_reporting = nullptr;
std::terminate_handler s_previousHandler = nullptr;

}  // namespace

DesktopAnalytics::DesktopAnalytics(NativeRequestLog* log)
    : NativeAnalytics(log)
    , m_log(kLogFileName)
{
}

DesktopAnalytics::~DesktopAnalytics()
{
    // Only the tracker that installed the handler puts the old one back; destroying another leaves
    // reporting as it is.
    if (s_reporting == this) {
        std::set_terminate(s_previousHandler);
        s_reporting = nullptr;
    }
}

void DesktopAnalytics::start(const std::string& trackingId)
{
    // Remembered before the started check, so repeated calls also show in the request log.
    remember("start", trackingId);
    if (m_started) {
        return;
    }
    m_started = true;
    m_trackingId = trackingId;
    send("start", nullptr, std::string());
    if (s_reporting == nullptr) {
        // Set before the handler goes in, so the handler finds its tracker from the first moment.
        s_reporting = this;
        s_previousHandler = std::set_terminate(&DesktopAnalytics::reportUncaughtException);
    }
}

void DesktopAnalytics::sendScreenView(const std::string& screenName)
{
    remember("sendScreenView", screenName);
    if (m_started) {
        send("screenview", "screen", screenName);
    }
}

bool DesktopAnalytics::send(const char* hit, const char* field, const std::string& value) const
{
    picojson::object record;
    record["hit"] = picojson::value(hit);
    record["tracker"] = picojson::value(m_trackingId);
    if (field != nullptr) {
        record[field] = picojson::value(value);
    }
    return m_log.append(std::move(record));
}

void DesktopAnalytics::reportUncaughtException()
{
    std::string description = "unknown exception";
    try {
        // Rethrowing is how the handler learns the exception's type; one not derived from
        // std::exception keeps the text set above.
        if (const std::exception_ptr current = std::current_exception()) {
            std::rethrow_exception(current);
        }
        description = "terminated without an exception";
    } catch (const std::exception& exception) {
        description = exception.what();
    } catch (...) {
    }
    if (s_reporting != nullptr) {
        s_reporting->send("exception", "description", description);
    }
    if (s_previousHandler != nullptr) {
        s_previousHandler();
    }
    // A terminate handler must not return, so this ends the process if the previous one does.
    std::abort();
}
