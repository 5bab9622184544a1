// Helpers of the menu tests: an item that logs its select, unselect and activate calls as
// "<name>.<call>", and a target whose callback logs "tapped <name>".
#pragma once

#include <string>
#include <vector>

#include "engine/render/layers/GxMenuItem.h"

namespace gx::test {

class LoggingItem : public GxMenuItem {
public:
    LoggingItem(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    // A target-less item of the size, centred on the position.
    static LoggingItem* create(std::string name, std::vector<std::string>* log, GxPoint position, GxSize size)
    {
        auto* item = new LoggingItem(std::move(name), log);
        item = gxFinishCreate(item, item->initWithTarget(nullptr, nullptr));
        item->setPosition(position);
        item->setContentSize(size);
        return item;
    }

    void select() override
    {
        m_log->push_back(m_name + ".select");
        GxMenuItem::select();
    }
    void unselect() override
    {
        m_log->push_back(m_name + ".unselect");
        GxMenuItem::unselect();
    }
    void activate() override
    {
        m_log->push_back(m_name + ".activate");
        GxMenuItem::activate();
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class TapTarget : public GxObject {
public:
    explicit TapTarget(std::vector<std::string>* log)
        : m_log(log)
    {
    }
    void tapped(GxObject* item) { m_log->push_back("tapped " + static_cast<LoggingItem*>(item)->name()); }
    static GxMenuItemSelector callback() { return static_cast<GxMenuItemSelector>(&TapTarget::tapped); }

private:
    std::vector<std::string>* m_log;
};

}  // namespace gx::test
