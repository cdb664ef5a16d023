/*
 * Runs HTTP downloads on one background thread and hands the results to other threads through a
 * shared state object. Get fills an HttpRequestState and queues it; the worker moves it from
 * pending_ to active_, drives it with curl, and ends it in Complete, which sets done. Until then
 * the worker owns the result fields, and the accessors return empty values. Cancel just sets a
 * flag and wakes the worker, which does the actual teardown. At exit the worker is unpublished,
 * stopped and joined before the curl handles are freed.
 */
#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#ifndef DRIFT_VERSION
#define DRIFT_VERSION "0"
#endif
#ifndef DRIFT_PRODUCT_NAME
#define DRIFT_PRODUCT_NAME "Drift"
#endif

namespace Engine {

struct HttpRequestState {
    std::string url;
    long timeoutMs = 30000;

    // Worker thread only, until `done`.
    CURL* easy = nullptr;
    // Curl writes here during the transfer, so the state must outlive the easy handle; the
    // worker's shared_ptr in active_ sees to that.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    std::string body;
    std::string error;
    long code = 0;

    std::atomic<bool> cancelled{false};
    // The release store in Complete pairs with the acquire load in isDone: a thread that sees true
    // also sees the final body, error and code.
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::condition_variable finished;
};

namespace {

const std::string kEmpty;

void ReplaceAll(std::string& text, std::string_view needle) {
    // A very short needle would match inside ordinary words and shred the message, and an empty
    // one would match at every position without end.
    if (needle.size() < 3) return;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at)) {
        text.replace(at, needle.size(), "<hidden>");
        // Steps over the eight characters of "<hidden>", so a needle such as "hidden" is not found
        // again inside its own replacement.
        at += 8;
    }
}

// Error texts never carry the URL, its query or its user part: any of them may hold a password.
std::string Scrub(std::string message, std::string_view url) {
    ReplaceAll(message, url);
    if (std::size_t q = url.find('?'); q != std::string_view::npos) ReplaceAll(message, url.substr(q + 1));
    if (std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        std::string_view rest = url.substr(scheme + 3);
        std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            ReplaceAll(message, authority.substr(0, at));
        }
    }
    return message;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<HttpRequestState*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never exceeds the limit; exactly kMaxBodyBytes is
    // still accepted. The flag lets ResultText report the size instead of curl's general write
    // error.
    if (state->body.size() + bytes > HttpRequest::kMaxBodyBytes) {
        state->tooLarge = true;
        return 0;  // aborts the transfer
    }
    state->body.append(data, bytes);
    return bytes;
}

class HttpWorker;
// Lets Cancel reach the worker without calling Instance(), which could create it or return one
// already destroyed.
std::atomic<HttpWorker*> g_worker{nullptr};
// Guards waking the worker against its teardown at exit: never destroyed, so a late Cancel can still lock it.
std::mutex& WorkerLifeMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// One thread runs every transfer through a curl multi handle, so a cancel or a new request takes effect at
// once (the poll is woken) and no thread is left behind per request.
class HttpWorker {
  public:
    static HttpWorker& Instance() {
        static HttpWorker worker;
        return worker;
    }

    void Submit(std::shared_ptr<HttpRequestState> state) {
        {
            // Queued before the wake-up, so the worker finds the request when its poll returns. A
            // wake-up sent while it is not polling makes its next poll return at once.
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(state));
        }
        Wake();
    }

    void Wake() { curl_multi_wakeup(multi_); }

  private:
    HttpWorker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // The thread uses multi_ immediately, so the handle has to exist before this line.
        thread_ = std::thread([this] { Run(); });
        g_worker.store(this);
    }

    ~HttpWorker() {
        {
            // Once this block ends no Cancel can obtain the pointer, and one already inside Wake
            // has finished, so multi_ can be freed further down.
            std::lock_guard life(WorkerLifeMutex());
            g_worker.store(nullptr);
        }
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        Wake();
        // Run completes every queued and active request before it returns, which releases callers
        // blocked in Wait. Only after the join is multi_ unused.
        thread_.join();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpRequestState>> incoming;
            bool stopping = false;
            {
                std::lock_guard lock(mutex_);
                incoming.swap(pending_);
                stopping = stopping_;
            }
            if (stopping) {
                for (auto& s : incoming)
                    Complete(*s, "shut down");
                while (!active_.empty())
                    Finish(active_.front(), "shut down");
                return;
            }
            for (auto& s : incoming)
                Start(std::move(s));

            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active_.begin(), active_.end(),
                                       [&](const auto& s) { return s->easy == msg->easy_handle; });
                // ResultText needs the easy handle and the message's result code, so it runs
                // before Finish removes the handle and invalidates both.
                if (it != active_.end()) Finish(*it, ResultText(**it, msg->data.result));
            }
            // Runs after the finished transfers were collected, so a request that completed in
            // this round keeps its real result. Counting down keeps the index valid while Finish
            // erases elements.
            for (std::size_t i = active_.size(); i-- > 0;) {
                if (active_[i]->cancelled.load()) Finish(active_[i], "cancelled");
            }
            // Returns early on socket activity, a curl timer or Wake; 1000 ms is just the longest
            // idle wait.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    void Start(std::shared_ptr<HttpRequestState> s) {
        if (s->cancelled.load()) {
            Complete(*s, "cancelled");
            return;
        }
        CURL* easy = curl_easy_init();
        if (easy == nullptr) {
            Complete(*s, "cannot start the request");
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, s->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, s->timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s->timeoutMs);
        // Keeps curl from using signals for timeouts, which would be unsuitable off the main
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, DRIFT_PRODUCT_NAME "/" DRIFT_VERSION);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, s->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        // A raw pointer: the state stays alive because active_ holds it until Finish has cleaned
        // up the handle.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, s.get());
        s->easy = easy;
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            s->easy = nullptr;
            Complete(*s, "cannot start the request");
            return;
        }
        active_.push_back(std::move(s));
    }

    static std::string ResultText(HttpRequestState& s, CURLcode result) {
        // An empty text means success. Status 204 gives an empty error, while 404 gives "HTTP 404"
        // and keeps the body that came with it.
        if (result == CURLE_OK) {
            curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &s.code);
            if (s.code >= 200 && s.code <= 299) return {};
            return "HTTP " + std::to_string(s.code);
        }
        curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &s.code);
        // A partial body from a broken transfer is dropped, so callers can't take it for a
        // complete answer.
        s.body.clear();
        if (s.tooLarge)
            return "response larger than " + std::to_string(HttpRequest::kMaxBodyBytes) + " bytes";
        std::string text = s.errorBuffer[0] != '\0' ? s.errorBuffer : curl_easy_strerror(result);
        return Scrub(std::move(text), s.url);
    }

    // `s` is a copy on purpose: callers pass an element of active_, which the erase below destroys.
    void Finish(std::shared_ptr<HttpRequestState> s,  // NOLINT(performance-unnecessary-value-param)
                std::string error) {
        curl_multi_remove_handle(multi_, s->easy);
        curl_easy_cleanup(s->easy);
        s->easy = nullptr;
        std::erase(active_, s);
        if (error == "cancelled" || error == "shut down") s->body.clear();
        Complete(*s, std::move(error));
    }

    static void Complete(HttpRequestState& s, std::string error) {
        {
            // Setting done under the mutex stops a waiter from missing the notification between
            // testing its condition and going to sleep.
            std::lock_guard lock(s.mutex);
            s.error = std::move(error);
            s.done.store(true, std::memory_order_release);
        }
        s.finished.notify_all();
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpRequestState>> pending_;
    bool stopping_ = false;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::vector<std::shared_ptr<HttpRequestState>> active_;  // worker thread only
};

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<HttpRequestState> state) : state_(std::move(state)) {}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, double timeoutSeconds) {
    auto state = std::make_shared<HttpRequestState>();
    state->url = std::move(url);
    // A missing or absurd timeout falls back to the default: a request that never ends would stall its
    // caller.
    if (!(timeoutSeconds > 0.0) || !std::isfinite(timeoutSeconds)) timeoutSeconds = 30.0;
    // The cap of 86400 seconds gives 86400000 ms, which fits a 32-bit long. The lower bound
    // matters because curl reads 0 as no limit: 0.0001 seconds would truncate to 0 and becomes 1
    // ms.
    state->timeoutMs = std::max(1L, static_cast<long>(std::min(timeoutSeconds, 86400.0) * 1000.0));
    std::shared_ptr<HttpRequest> request(new HttpRequest(state));
    HttpWorker::Instance().Submit(std::move(state));
    return request;
}

HttpRequest::~HttpRequest() {
    if (!isDone()) Cancel();
}

bool HttpRequest::isDone() const {
    return state_->done.load(std::memory_order_acquire);
}

const std::string& HttpRequest::error() const {
    return isDone() ? state_->error : kEmpty;
}

const std::string& HttpRequest::text() const {
    return isDone() ? state_->body : kEmpty;
}

long HttpRequest::responseCode() const {
    return isDone() ? state_->code : 0;
}

void HttpRequest::Cancel() {
    // The flag is set before the wake-up, so the worker sees it on the round that the wake-up
    // starts. A request that is already done keeps its result.
    state_->cancelled.store(true);
    std::lock_guard life(WorkerLifeMutex());
    if (HttpWorker* worker = g_worker.load()) worker->Wake();
}

bool HttpRequest::Wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->finished.wait_for(lock, timeout, [&] { return state_->done.load(); });
}

}  // namespace Engine
