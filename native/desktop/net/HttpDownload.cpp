/*
 * Fetches one address with a blocking libcurl transfer on a thread that the constructor starts and
 * the destructor joins. On that thread run() sets the transfer up, receive() gathers the body in
 * m_received without a lock, and finish() publishes the outcome under m_mutex, which the getters
 * also take. In the other direction m_aborting is the one signal: the destructor sets it and both
 * libcurl callbacks look at it.
 */
#include "native/desktop/net/HttpDownload.h"

#include <curl/curl.h>

#include <memory>
#include <utility>

#include "native/desktop/net/CurlLibrary.h"

namespace {

// Raised before a thread starts and lowered after its join, so a finished transfer still counts
// until its object is destroyed.
std::atomic<int> s_runningThreads{0};

// Needs no null check: a handle exists only after get() has returned a library.
struct EasyDeleter {
    void operator()(CURL* handle) const { CurlLibrary::get()->easyCleanup(handle); }
};

}  // namespace

HttpDownload::HttpDownload(std::string address, Limits limits)
    : m_address(std::move(address))
    , m_limits(limits)
{
    ++s_runningThreads;
    m_thread = std::thread(&HttpDownload::run, this);
}

HttpDownload::~HttpDownload()
{
    // Must come before the join, which would otherwise wait for the transfer to end by itself.
    m_aborting = true;
    m_thread.join();
    --s_runningThreads;
}

int HttpDownload::runningThreads()
{
    return s_runningThreads;
}

HttpDownload::State HttpDownload::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

std::string HttpDownload::problem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problem;
}

std::string HttpDownload::takeBody()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_body);
}

void HttpDownload::run()
{
    // Loaded here, on the download's thread, the first time the program downloads.
    const CurlLibrary* library = CurlLibrary::get();
    if (library == nullptr) {
        finish(State::kFailed, CurlLibrary::loadProblem());
        return;
    }
    std::unique_ptr<CURL, EasyDeleter> curl(library->easyInit());
    if (curl == nullptr) {
        finish(State::kFailed, "no transfer could be set up");
        return;
    }
    CURL* handle = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    library->easySetOption(handle, CURLOPT_URL, m_address.c_str());
    library->easySetOption(handle, CURLOPT_ERRORBUFFER, error);
    // Redirects have a protocol list of their own, so both are set.
    library->easySetOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    library->easySetOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    library->easySetOption(handle, CURLOPT_FOLLOWLOCATION, 1L);
    library->easySetOption(handle, CURLOPT_MAXREDIRS, m_limits.maxRedirects);
    library->easySetOption(handle, CURLOPT_CONNECTTIMEOUT, m_limits.connectSeconds);
    library->easySetOption(handle, CURLOPT_TIMEOUT, m_limits.totalSeconds);
    library->easySetOption(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    library->easySetOption(handle, CURLOPT_LOW_SPEED_TIME, m_limits.stallSeconds);
    // Refuses a body by its announced length; receive() counts the bytes for answers that announce
    // none.
    library->easySetOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_limits.maxBytes));
    // Without this the page sent with a status of 400 or above would end as a kDone body.
    library->easySetOption(handle, CURLOPT_FAILONERROR, 1L);
    // Signals belong to the game; time-outs work without them.
    library->easySetOption(handle, CURLOPT_NOSIGNAL, 1L);
    library->easySetOption(handle, CURLOPT_WRITEFUNCTION, &HttpDownload::receive);
    library->easySetOption(handle, CURLOPT_WRITEDATA, this);
    // libcurl calls the progress function only when this is 0.
    library->easySetOption(handle, CURLOPT_NOPROGRESS, 0L);
    library->easySetOption(handle, CURLOPT_XFERINFOFUNCTION, &HttpDownload::progress);
    library->easySetOption(handle, CURLOPT_XFERINFODATA, this);
    const CURLcode result = library->easyPerform(handle);
    if (result == CURLE_OK) {
        finish(State::kDone, std::string());
        return;
    }
    // A refusal by receive() comes back as a general write error, so m_tooLarge tells it apart.
    if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        finish(State::kFailed, "the answer is larger than " + std::to_string(m_limits.maxBytes) + " bytes");
        return;
    }
    finish(State::kFailed, error[0] != '\0' ? std::string(error) : std::string(library->easyErrorText(result)));
}

void HttpDownload::finish(State state, std::string problem)
{
    // State, reason and body change under one lock, so whoever sees kDone also finds the body. A
    // failed transfer's partial body is dropped.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
    m_problem = std::move(problem);
    if (state == State::kDone) {
        m_body = std::move(m_received);
    }
    m_received.clear();
}

size_t HttpDownload::receive(char* data, size_t size, size_t count, void* download)
{
    auto* self = static_cast<HttpDownload*>(download);
    const size_t bytes = size * count;
    // With the default limit of 262144 and 262000 bytes held, 144 more are taken and 145 are
    // refused.
    if (self->m_aborting || self->m_received.size() + bytes > self->m_limits.maxBytes) {
        self->m_tooLarge = !self->m_aborting;
        // Anything but the count given ends the transfer.
        return CURL_WRITEFUNC_ERROR;
    }
    self->m_received.append(data, bytes);
    return bytes;
}

int HttpDownload::progress(void* download, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Non-zero ends the transfer, even while no data arrives and receive() is not called.
    return static_cast<HttpDownload*>(download)->m_aborting ? 1 : 0;
}
