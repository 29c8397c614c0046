// SPDX-License-Identifier: MIT
#include "shown_colors.h"

#include "platform/image_control.h"

#include <QAccessible>
#include <QObject>
#include <QRect>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// What the parts of one image were last known to show: a child of the
// image, made when its parts are first set, or when it is first drawn on
// while a screen reader listens.
class TShownColors : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit TShownColors(TImage& image)
        : QObject(&image)
        , fImage(image)
    {
        QAccessible::installActivationObserver(this);
        Note();
    }
    ~TShownColors() override { QAccessible::removeActivationObserver(this); }

    // The image's, made when first asked for.
    static TShownColors& Of(TImage& image)
    {
        auto* record = image.findChild<TShownColors*>(QString(), Qt::FindDirectChildrenOnly);
        return record ? *record : *new TShownColors(image);
    }

    // What the parts show now, told to none.
    void Note()
    {
        const std::vector<TImagePart>& parts = fImage.Parts();
        fShown.resize(parts.size());
        std::transform(parts.begin(), parts.end(), fShown.begin(),
                       [this](const TImagePart& part) { return fImage.ShownColor(part); });
    }

    // What the parts in `changed` show now, each one that shows another
    // colour told by the change of its description.
    void NoteChanged(const QRect& changed)
    {
        const std::vector<TImagePart>& parts = fImage.Parts();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].Area.intersects(changed))
                continue;
            const QRgb shown = fImage.ShownColor(parts[i]);
            if (shown == fShown[i])
                continue;
            fShown[i] = shown;
            QAccessibleEvent event(&fImage, QAccessible::DescriptionChanged);
            event.setChild(int(i));
            QAccessible::updateAccessibility(&event);
        }
    }

private:
    // While none listened, the parts were not followed: what they show now
    // is where a screen reader that has just started begins.
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            Note();
    }

    TImage& fImage;
    std::vector<QRgb> fShown;
};

class TFollower : public TImageHook {
public:
    void PartsSet(TImage& image) override { TShownColors::Of(image).Note(); }

    void Drawn(TImage& image, const QRect& area) override
    {
        if (QAccessible::isActive())
            TShownColors::Of(image).NoteChanged(area);
    }
};

} // namespace

void FollowShownColors()
{
    static TFollower follower;
    TImage::SetHook(&follower);
}

#include "shown_colors.moc"
