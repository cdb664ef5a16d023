/*
 * Turns each mediation callback into one line of text and stores it with the id of the thread that
 * delivered it, so a test can check the order of callbacks as well as where they ran. The
 * overrides build the text and hand it to one private append, which takes the lock. Readers get
 * copies made under the same lock, so they may look while another thread is still delivering.
 */
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/services/TessaroMediationDelegate.h"

namespace Game::Services::Testing {

// A callback receiver that writes down each callback with the thread it ran on.
class RecordingReceiver : public TessaroMediationDelegate {
  public:
    struct Entry {
        std::string text;
        std::thread::id thread;
    };

    void OnMediationInit(bool init) override { Add(std::string("init ") + (init ? "true" : "false")); }
    // A type outside the list is written as its number: 7 gives "loaded 7".
    void OnMediationLoaded(AdTypes adType) override { Add("loaded " + ToString(adType)); }
    void OnError(const std::string& description, AdTypes type, const std::string& zoneId) override {
        Add("error " + description + " " + ToString(type) + " " + zoneId);
    }
    void OnClick(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Add("click " + ToString(adType) + " " + provider + " " + zoneId);
    }
    void OnClose(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Add("close " + ToString(adType) + " " + provider + " " + zoneId);
    }
    void OnShow(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Add("show " + ToString(adType) + " " + provider + " " + zoneId);
    }
    void OnReward(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Add("reward " + ToString(adType) + " " + provider + " " + zoneId);
    }

    std::vector<Entry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // Takes no lock of its own: Entries() already does, and std::mutex must not be locked twice by
    // one thread.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Entry& e : Entries())
            texts.push_back(e.text);
        return texts;
    }

  private:
    // The thread id is taken inside the callback's own call; read any later, it could name the
    // wrong thread.
    void Add(std::string text) {
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{std::move(text), std::this_thread::get_id()});
    }
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace Game::Services::Testing
