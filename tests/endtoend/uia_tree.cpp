// SPDX-License-Identifier: MIT
#include "uia_tree.h"

#include "launched_program.h"
#include "x_session.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstddef>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A field of the reader's line, its \\, \t and \n undone.
QString Unescaped(const QString& field)
{
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash that ends the field has nothing after it to undo, so it is kept as it
        // stands.
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        // Going through once from the left keeps an escaped backslash apart from the letter behind
        // it: \\t comes out as a backslash and a t, where replacing \t first would make a tab of
        // it.
        text += next == QLatin1Char('t') ? QChar(u'\t') : next == QLatin1Char('n') ? QChar(u'\n') : next;
    }
    return text;
}

// One line of the reader's output; none if it is not one.
std::optional<TUiaElement> Parsed(const QString& line)
{
    // Split before the fields are unescaped, so a tab inside a name, still written \t here, does
    // not count as a separator. Empty fields are kept: an element without a description still has
    // six.
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() != 6)
        return std::nullopt;
    const QStringList place = fields[2].split(QLatin1Char(','));
    bool depthRead = false;
    TUiaElement element{.Depth = fields[0].toInt(&depthRead),
                        .Type = fields[1],
                        .Place = {},
                        .Focused = fields[3] == QLatin1String("1"),
                        .Name = Unescaped(fields[4]),
                        .Description = Unescaped(fields[5])};
    if (!depthRead || place.size() != 4)
        return std::nullopt;
    // Set only now, as the four indexes need the count checked above.
    element.Place = QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
    return element;
}

} // namespace

QString TUiaElement::Said() const
{
    return QStringLiteral("%1 \"%2\" at (%3, %4), %5 x %6")
        .arg(Type, Name)
        .arg(Place.x())
        .arg(Place.y())
        .arg(Place.width())
        .arg(Place.height());
}

std::size_t TUiaTree::Find(const QString& type, const QString& name, std::size_t under) const
{
    // In depth-first order, what an element holds is the run of deeper elements right after it.
    // With depths 0, 1, 2, 2, 1, a search under index 1 looks at 2 and 3 and stops at 4.
    for (std::size_t i = under + 1; i < fElements.size() && fElements[i].Depth > fElements[under].Depth; ++i)
        if (fElements[i].Type == type && fElements[i].Name == name)
            return i;
    return cNone;
}

std::vector<std::size_t> TUiaTree::Children(std::size_t parent) const
{
    std::vector<std::size_t> children;
    const int depth = fElements[parent].Depth;
    for (std::size_t i = parent + 1; i < fElements.size() && fElements[i].Depth > depth; ++i)
        if (fElements[i].Depth == depth + 1)
            children.push_back(i);
    return children;
}

std::vector<std::size_t> TUiaTree::Focused() const
{
    std::vector<std::size_t> focused;
    for (std::size_t i = 0; i < fElements.size(); ++i)
        if (fElements[i].Focused)
            focused.push_back(i);
    return focused;
}

QString TUiaTree::Said() const
{
    std::vector<std::size_t> all(fElements.size());
    std::iota(all.begin(), all.end(), std::size_t(0));
    return Said(all);
}

QString TUiaTree::Said(const std::vector<std::size_t>& elements) const
{
    QString said;
    // Each element starts with its own line break, so the result can follow straight on a
    // message's colon.
    for (const std::size_t i : elements)
        said += QStringLiteral("\n") + QString(2 * qsizetype(fElements[i].Depth), QLatin1Char(' '))
            + fElements[i].Said();
    return said;
}

bool TUiaReader::Run(const QStringList& arguments, QString* why) const
{
    QProcess reader;
    const std::optional<QProcessEnvironment> environment = fDesktop.Environment(
        QProcessEnvironment::systemEnvironment(), TLaunch{}, nullptr, why);
    if (!environment)
        return false;
    reader.setProcessEnvironment(*environment);
    // Processes that Wine starts beside the reader could keep a pipe open.
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    EndWithThisProcess(reader);
    reader.start(fWine, QStringList{fPath} + arguments);
    if (!reader.waitForFinished(60000)) {
        reader.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        reader.waitForFinished();
        *why = QStringLiteral("the reader did not end: uia_tree.exe ") + arguments.join(QLatin1Char(' '));
        return false;
    }
    // The exit code means something only after a normal exit, so both are tested.
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *why = QStringLiteral("the reader ended with status %1: uia_tree.exe %2")
                   .arg(reader.exitCode())
                   .arg(arguments.join(QLatin1Char(' ')));
        return false;
    }
    return true;
}

std::optional<TUiaTree> TUiaReader::Read(const QString& title, QString* why) const
{
    // A new folder for each call, so a tree left by an earlier read cannot be taken for this one.
    // It is deleted on return, so the file is read whole before that.
    const QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("tree.txt"));
    // Z: is Wine's drive for the whole Linux file system.
    QString windowsPath = QStringLiteral("Z:") + output;
    windowsPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A failed run does not return yet: the file may give a closer reason than the exit status,
    // and that one then replaces it in `why`.
    const bool ran = Run({QStringLiteral("read"), title, windowsPath}, why);
    QFile file(output);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (text.startsWith(QLatin1String("FAIL "))) {
        *why = text.mid(5).trimmed();
        return std::nullopt;
    }
    if (!ran)
        return std::nullopt;
    std::vector<TUiaElement> elements;
    // A line break inside a name is still escaped here and splits nothing. The empty part after
    // the last line is skipped, as Parsed would refuse it; one refused line gives up the whole
    // tree.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const std::optional<TUiaElement> element = Parsed(line);
        if (!element) {
            *why = QStringLiteral("the reader wrote a line it should not: ") + line;
            return std::nullopt;
        }
        elements.push_back(*element);
    }
    // A tree that is returned has at least its window, so callers may use tree[0] unchecked.
    if (elements.empty()) {
        *why = QStringLiteral("the reader read nothing of the window titled \"%1\"").arg(title);
        return std::nullopt;
    }
    return TUiaTree(std::move(elements));
}

bool TUiaReader::Press(const QString& title, const QStringList& keys, QString* why) const
{
    // With no keys it only brings the window forward. True means that the reader ended well, not
    // that the program has reacted yet; the tests wait for that themselves.
    return Run(QStringList{QStringLiteral("press"), title} + keys, why);
}
