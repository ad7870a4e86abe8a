/*
 * Supplies the sprite lists the forge works from: the series list is built once from the game's
 * shared series table, and the single images and font atlases are fixed path lists. Each list is a
 * function-local static built on the first call and returned by reference, so every caller sees
 * the same vector. FindSpriteImage and SeriesImagePath turn these entries into file paths under a
 * sprites folder.
 */
#include "DataForge/Content/SpritesLayout.h"

#include "DataForge/Content/SpritesKit.h"
#include "Shell/GamePreparation.h"

const std::vector<SpriteSeries>& StartupSpriteSeries()
{
    // The lambda runs only on the first call; it copies the name, group and count of each shared
    // series, in table order.
    static const std::vector<SpriteSeries> series = [] {
        std::vector<SpriteSeries> fromTheGame;
        for (const SharedSpriteSeries& shared : kSharedSpriteSeries)
            fromTheGame.push_back({shared.name, shared.group, shared.count});
        return fromTheGame;
    }();
    return series;
}

const std::vector<std::string>& SingleSpriteImages()
{
    static const std::vector<std::string> images = {"menu/cursor",
                                                    "menu/quorlogo",
                                                    "textures/blockenemy",
                                                    "textures/pinefence",
                                                    "textures/dustdevil",
                                                    "textures/player2",
                                                    "textures/stardome",
                                                    "story/story000",
                                                    "story/story001",
                                                    "story/story002",
                                                    "story/story003",
                                                    "story/story004",
                                                    "story/story005",
                                                    "story/story006",
                                                    "story/story007",
                                                    "story/story008",
                                                    "story/win",
                                                    "menu/mainmenu",
                                                    "calibration/calibration000",
                                                    "calibration/glasses"};
    return images;
}

const std::vector<std::string>& FontAtlasNames()
{
    static const std::vector<std::string> names = {"font", "swiss"};
    return names;
}

std::optional<std::filesystem::path> FindSpriteImage(const std::filesystem::path& spritesFolder,
                                                     const std::string& relativePath)
{
    // ".jpg" is tried before ".png", so when both exist the JPEG wins. For example, "menu/cursor"
    // checks menu/cursor.jpg and then menu/cursor.png. A missing path or a directory is skipped,
    // and nullopt comes back only when neither extension names a regular file.
    for (const char* extension : {".jpg", ".png"}) {
        std::filesystem::path path = spritesFolder / (relativePath + extension);
        if (std::filesystem::is_regular_file(path))
            return path;
    }
    return std::nullopt;
}

std::string SeriesImagePath(const SpriteSeries& series, int index)
{
    // The result is the series name, a slash, then whatever SeriesName gives for the index, with
    // no extension added.
    return std::string(series.name) + "/" + SeriesName(series.name, index);
}
