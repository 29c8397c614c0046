// SPDX-License-Identifier: MIT
#include "accessible.h"

#include "color_name.h"
#include "platform/form.h"
#include "platform/image_control.h"
#include "shown_colors.h"

#include <QAccessibleWidget>
#include <QColor>
#include <QPointer>

#include <cstddef>
#include <vector>

namespace {

// A part of an image as a child of the image's interface: it has no object
// of its own, so the image's interface makes it once and Qt keeps it.
class TImagePartInterface : public QAccessibleInterface {
public:
    TImagePartInterface(TImage* image, int index)
        : fImage(image)
        , fIndex(index)
    {
    }

    bool isValid() const override { return fImage && fIndex < int(fImage->Parts().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return fImage ? fImage->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(fImage); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    // Seen where the image is seen.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (const QAccessibleInterface* image = parent()) {
            state.invisible = image->state().invisible;
            state.offscreen = image->state().offscreen;
        }
        return state;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const TImagePart& part = fImage->Parts()[std::size_t(fIndex)];
        switch (kind) {
        case QAccessible::Name:
            return part.Name;
        case QAccessible::Description:
            return SpokenColor(fImage->ShownColor(part));
        default:
            return {};
        }
    }

    // On the screen, in Qt's global coordinates, as every interface's.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = fImage->Parts()[std::size_t(fIndex)].Area;
        return QRect(fImage->mapToGlobal(area.topLeft()), area.size());
    }

private:
    QPointer<TImage> fImage;
    int fIndex;
};

// An image is a graphic; its parts are its children.
class TImageInterface : public QAccessibleWidget {
public:
    explicit TImageInterface(TImage* image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    {
    }

    ~TImageInterface() override
    {
        for (const QAccessible::Id id : fParts)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Off the screen while its window is minimised, though still shown:
    // Qt's interface of a widget tells only whether it is shown at all.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (Image()->window()->isMinimized())
            state.offscreen = true;
        return state;
    }

    int childCount() const override { return int(Image()->Parts().size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (int(fParts.size()) <= index) {
            // Registered, a part is Qt's to keep until this interface goes;
            // the analyzer does not know that Qt takes it.
            auto* part = new TImagePartInterface(Image(), int(fParts.size()));
            // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
            fParts.push_back(QAccessible::registerAccessibleInterface(part));
        }
        return QAccessible::accessibleInterface(fParts[std::size_t(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < fParts.size(); ++i)
            if (QAccessible::accessibleInterface(fParts[i]) == child)
                return int(i);
        return -1;
    }

private:
    TImage* Image() const { return static_cast<TImage*>(widget()); }

    mutable std::vector<QAccessible::Id> fParts;
};

QAccessibleInterface* Interface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<TForm*>(object), QAccessible::Window);
    if (className == QLatin1String("TImage"))
        return new TImageInterface(static_cast<TImage*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(Interface);
    FollowShownColors();
}

QString SpokenColor(QRgb color)
{
    return QColor(color).name().toUpper() + QLatin1Char(' ') + ColorName(color);
}
