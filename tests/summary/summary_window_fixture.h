#pragma once

#include "common/office_scope.h"
#include "support/test_env.h"

#include <QDateEdit>
#include <QStringList>
#include <memory>

// What the summary windows' tests set up alike: a database from the schema and the
// test's own rows, recorded prompts, "now" at 2026-03-20 09:00 and a login as E1 of
// 财务部 who sees only the department's offices. open() shows a window whose range
// starts on 2026-03-01.
template <typename Window>
class SummaryWindowFixture
{
protected:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<Window> m_window;

    void setUp(const char *fixtureSql)
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly, fixtureSql);
        m_prompts = std::make_unique<RecordingPrompts>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        LoginAs("E1", "甲", "D1", "财务部", "P1", "会计");
        CanSeeAllOffices = false;
    }

    void tearDown()
    {
        m_window.reset();
        m_clock.reset();
        m_prompts.reset();
        m_db.reset();
    }

    Window &open()
    {
        m_window = std::make_unique<Window>();
        m_window->load();
        m_window->resize(1200, 800);
        m_window->show();
        m_window->startDate()->setDate(QDate(2026, 3, 1));
        return *m_window;
    }

    QStringList lines() const { return m_window->gridModel()->table().lines(); }
};
