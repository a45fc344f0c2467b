#pragma once

// What the tool writes to its developer log while a LogCapture lives, with every level of the
// lumetra.* categories turned on, so that a test can see that a failure reached the log with
// its reason, and in which category.

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace lumetra::test {

class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumetra.*=true"));
        m_previous = qInstallMessageHandler(capture);
        s_current = this;
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The lines of one category at one level, each as "text".
    QStringList lines(const char *category, QtMsgType type) const
    {
        const std::lock_guard guard(m_mutex);
        QStringList found;
        for (const Line &line : m_lines) {
            if (line.category == QLatin1StringView(category) && line.type == type)
                found << line.text;
        }
        return found;
    }

    // Every line caught, as "category level: text", for a failure message.
    QString all() const
    {
        const std::lock_guard guard(m_mutex);
        QStringList shown;
        for (const Line &line : m_lines)
            shown << QStringLiteral("%1 %2: %3").arg(line.category).arg(line.type).arg(line.text);
        return shown.join(u'\n');
    }

private:
    struct Line
    {
        QString category;
        QtMsgType type;
        QString text;
    };

    // Qt's own messages go where they went before.
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        LogCapture *self = s_current.load();
        const QLatin1StringView category(context.category ? context.category : "");
        if (!self || !category.startsWith(QLatin1StringView("lumetra."))) {
            if (self && self->m_previous)
                self->m_previous(type, context, text);
            return;
        }
        const std::lock_guard guard(self->m_mutex);
        self->m_lines.append({QString(category), type, text});
    }

    static inline std::atomic<LogCapture *> s_current = nullptr;
    mutable std::mutex m_mutex;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace lumetra::test
