#pragma once
// Puts recorded pages into one PDF file, in the order they are added, writing each page as it
// comes so that only the pages not yet written are held in memory. Text is set in Type 3 fonts
// whose glyphs are the outlines of the font it was drawn in, with a map back to the characters,
// so it looks as drawn and can be searched and copied. Everything is written straight into the
// safe file: a failure to write throws CFileWriteException from there.

#include "PdfPageRecorder.h"

#include "SafeWrite.h"

#include <QPageLayout>

#include <map>
#include <utility>
#include <vector>

class CPdfWriter {
public:
    /// Pages of `layout`; the recorded pages were drawn at `dpi` into its paint rectangle.
    CPdfWriter(CSafeFile& out, const QPageLayout& layout, int dpi);

    /// The document's title and creating program, for its information dictionary.
    void SetInfo(const QString& title, const QString& creator);
    /// Writes the page.
    void AddPage(const CPdfPageRecord& page);
    /// Makes the procedures of the glyphs the page shows that the process has not made yet, on
    /// the thread that calls it: called where pages are recorded side by side, so that Finish
    /// finds the glyphs of every page made. Changes nothing that is written.
    static void PrepareGlyphs(const CPdfPageRecord& page);
    /// Writes the fonts, the page tree and the cross-reference table.
    void Finish();
    int PageCount() const { return static_cast<int>(m_pages.size()); }

private:
    struct CFont {
        int object = 0;
        int key = 0; ///< index into m_keys
        std::vector<uint32_t> glyphs; ///< the glyph each code stands for
        std::vector<char32_t> characters;
        std::vector<double> widths; ///< per 1000 units of the em
    };
    struct CCode {
        int font = 0;
        int code = 0;
    };

    int Reserve();
    void Begin(int object);
    void Write(const QByteArray& bytes);
    void WriteStream(int object, const QByteArray& dictionary, const QByteArray& data);
    void WriteCompressed(int object, const QByteArray& data);
    int KeyIndex(const CPdfFontKey& key);
    /// A new font of the key, the one that now has free codes.
    int OpenNewFont(int keyIndex);
    /// Gives the glyph the next code of the font.
    CCode AddCode(int font, uint32_t glyph, char32_t character, double width);
    CCode CodeFor(const CPdfFontKey& key, uint32_t glyph, char32_t character, double width);
    /// The code of each glyph of the run, all in one font where the run's glyphs fit in one.
    std::vector<CCode> CodesFor(const CPdfGlyphRun& run);
    QByteArray TextOperators(const CPdfGlyphRun& run, std::vector<int>& fontsUsed);
    void WriteFont(const CFont& font);

    CSafeFile& m_out;
    QPageLayout m_layout;
    int m_dpi;
    qint64 m_written = 0;
    QString m_title;
    QString m_creator;
    std::vector<qint64> m_offsets{0}; ///< object number -> file offset; 0 for the free entry
    std::vector<int> m_pages;
    int m_catalog = 0;
    int m_pageTree = 0;
    std::vector<CPdfFontKey> m_keys;
    std::vector<CFont> m_fonts;
    std::vector<int> m_openFont; ///< per key: the font that still has free codes, or -1
    std::map<std::pair<int, uint32_t>, CCode> m_codes; ///< (key, glyph): its first code
    std::map<std::pair<int, uint32_t>, int> m_codeInFont; ///< (font, glyph): its code there
};
