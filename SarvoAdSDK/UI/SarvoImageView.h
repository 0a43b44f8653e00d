// A view showing one picture, scaled to fill (aspect kept, the overflow cut off), to fit
// (aspect kept, centred) or stretched. Pictures come from a texture or from an address through
// the image downloader. Rounded corners are not drawn.
#ifndef SARVO_UI_SARVOIMAGEVIEW_H
#define SARVO_UI_SARVOIMAGEVIEW_H

#include <string>

#include "UI/SarvoView.h"

namespace vexa {
class VXSprite;
class VXTexture2D;
}

class SarvoImageView : public SarvoView {
public:
    enum ContentMode { kScaleToFill, kScaleAspectFit, kScaleAspectFill };

    static SarvoImageView* create();
    ~SarvoImageView() override;

    void setContentMode(ContentMode mode);
    void setTexture(vexa::VXTexture2D* texture);
    vexa::VXTexture2D* getTexture() { return m_texture; }
    /** Shows the picture at `url`: from the downloader's caches when held, else downloaded
     *  (kept on disk too when `toDisk`). A later call wins over a download still running. */
    void setImageURL(const std::string& url, bool toDisk);
    /** Shows the bundle image `name`. */
    void setImageNamed(const std::string& name);
    const std::string& getImageURL() const { return m_url; }

    /** The sprite drawing the picture (null before one is set). */
    vexa::VXSprite* getSprite() { return m_sprite; }

private:
    SarvoImageView() = default;
    void relayoutPicture();
    void layoutSubviews() override { relayoutPicture(); }

    ContentMode m_mode = kScaleToFill;
    vexa::VXTexture2D* m_texture = nullptr;
    vexa::VXSprite* m_sprite = nullptr;
    std::string m_url;
};

#endif  // SARVO_UI_SARVOIMAGEVIEW_H
