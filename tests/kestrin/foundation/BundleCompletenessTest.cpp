// The shipped bundle must answer every text key and name every picture and colour the code asks
// for: a gap shows on screen as "___not_localized" or as an empty image.
#include "LibraryBundleFixture.h"

#include "Kestrin/foundation/AppColorSchemePreference.h"
#include "Kestrin/foundation/AppDisplayModeHelper.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/BackgroundLevelColor.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/StringsTable.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using kestrin::Lindra;
using Table = kestrin::Lindra::LocalizationTable;
using kestrintest::LibraryBundleScope;
using kestrintest::sourceLibraryBundle;

namespace {

// Pairs a key with the table it is looked up in. The same key can appear once per table, as never
// does for common and lumaro.
struct KeyUse
{
    const char *key;
    Table table;
};

// Keys the library, the engine and the application look up with their tables.
const KeyUse kPartKeys[] = {
    // display mode and appearance preference
    {"macos_dock", Table::common},
    {"macos_statusbar", Table::common},
    {"macos_statusbar_and_dock", Table::common},
    {"appearance_system", Table::common},
    {"appearance_light", Table::common},
    {"appearance_dark", Table::common},
    // alerts
    {"review_question", Table::common},
    {"review_hint", Table::common},
    {"action_review", Table::common},
    {"action_cancel", Table::common},
    // status menu, dock menu, commands
    {"enable", Table::common},
    {"settings", Table::common},
    {"about", Table::common},
    {"quit", Table::common},
    {"toggle_cursor_highlight", Table::lumaro},
    {"request_feature", Table::common},
    {"report_problem", Table::common},
    {"write_review", Table::common},
    // settings tabs
    {"appearance", Table::common},
    {"magnifier", Table::lumaro},
    {"behavior", Table::common},
    // appearance tab
    {"appearance_preview", Table::common},
    {"shape", Table::common},
    {"size", Table::common},
    {"border_weight", Table::common},
    {"border_style", Table::common},
    {"glow", Table::lumaro},
    {"click_style", Table::lumaro},
    {"display_perspective", Table::lumaro},
    {"colors", Table::common},
    {"left_click_color", Table::lumaro},
    {"right_click_color", Table::lumaro},
    {"primary_cursor_color", Table::lumaro},
    {"use_accent_color", Table::common},
    {"enable_left_click_color", Table::lumaro},
    {"enable_right_click_color", Table::lumaro},
    {"rectangle", Table::common},
    {"squircle", Table::common},
    {"rhombus", Table::common},
    {"ellipse", Table::common},
    {"tiny", Table::common},
    {"extra_small", Table::common},
    {"small", Table::common},
    {"regular", Table::common},
    {"medium", Table::common},
    {"large", Table::common},
    {"extra_large", Table::common},
    {"thin", Table::common},
    {"bold", Table::common},
    {"heavy", Table::common},
    {"solid", Table::lumaro},
    {"dashed", Table::lumaro},
    {"hidden", Table::common},
    {"restraint", Table::common},
    {"shiny", Table::common},
    {"cyberpunk", Table::lumaro},
    {"animated", Table::common},
    {"static", Table::common},
    // behaviour tab
    {"behavior_preview", Table::common},
    {"hide_behavior", Table::lumaro},
    {"pulse_behavior", Table::lumaro},
    {"when_inactive", Table::lumaro},
    {"when_moving", Table::lumaro},
    {"never", Table::common},
    {"never", Table::lumaro},
    {"hot_key", Table::common},
    {"show_app_in", Table::common},
    {"autostart", Table::common},
    {"launch_app_on_login", Table::common},
    // magnifier tab and preview
    {"magnifying_preview", Table::lumaro},
    {"magnifier_size", Table::lumaro},
    {"magnifier_scale", Table::lumaro},
    {"quality", Table::common},
    {"crisp", Table::common},
    {"smooth", Table::common},
    {"one_and_a_half", Table::lumaro},
    {"double", Table::lumaro},
    {"triple", Table::lumaro},
    {"quadruple", Table::lumaro},
    {"tenfold", Table::lumaro},
    {"twentyfold", Table::lumaro},
    {"magnifying_key", Table::lumaro},
    {"disable_magnifier_entirely", Table::lumaro},
    {"keep_holding", Table::lumaro},
    {"to_magnify", Table::lumaro},
    {"key_function", Table::common},
    {"key_control", Table::common},
    {"key_option", Table::common},
    {"screen_recording", Table::lumaro},
    {"access_granted", Table::common},
    {"access_denied", Table::common},
    {"screen_recording_description", Table::lumaro},
    {"system_preferences", Table::common},
    {"setup_screen_recording", Table::lumaro},
    {"security_privacy", Table::common},
    {"privacy", Table::common},
    {"permission_needed", Table::common},
    {"magnifier_disabled", Table::lumaro},
    {"permission_needed_to_capture_your_screen", Table::lumaro},
    // hot-key picker
    {"key_shift", Table::common},
    {"key_command", Table::common},
    {"character_key", Table::common},
    {"will_turn_the_app_on_or_off", Table::common},
    {"set_a_hot_key_description", Table::common},
    // onboarding and About
    {"welcome_to", Table::common},
    {"show_this_window_when_the_app_launches", Table::common},
    {"look_at_the_status_bar", Table::common},
    {"look_at_the_status_bar_description", Table::common},
    {"show_menu", Table::common},
    {"add_permissions", Table::common},
    {"open_settings", Table::common},
    {"customize_everything", Table::common},
    {"customize_everything_description", Table::common},
    {"version", Table::common},
    {"acknowledgements", Table::common},
    {"ok", Table::common},
    {"legal_and_privacy", Table::common},
    // update pane
    {"a_new_update_is_available", Table::updater},
    {"is_now_available", Table::updater},
    {"you_are_up_to_date", Table::updater},
    {"you_have_not_searched_for_updates_yet", Table::updater},
    {"last_checked", Table::updater},
    {"automatically_check_for_updates", Table::updater},
    {"check_for_updates_now", Table::updater},
    {"download", Table::common},
    {"error_message_generic_network_error", Table::common},
};

// A key resolves in its own table, without the common fallback for the common table.
bool resolves(const QString &key, Table table)
{
    // A missing key comes back from localized with Lindra::kNotLocalizedSuffix appended, so any
    // text without that ending counts as found.
    return !kestrin::localized(key, table).endsWith(QLatin1String(Lindra::kNotLocalizedSuffix));
}

// Each test runs with the source tree's library bundle installed through a LibraryBundleScope
// member.
class BundleCompleteness : public ::testing::Test
{
protected:
    LibraryBundleScope scope {sourceLibraryBundle()};
};

TEST_F(BundleCompleteness, EnglishTablesParse)
{
    // Only the English folder is checked; other languages are not parsed here.
    const QString folder = sourceLibraryBundle().path() + QStringLiteral("/en.lproj");
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.strings")}, QDir::Files);
    // Guards against a wrong folder path, where an empty list would let the loop pass without
    // checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        QFile f(folder + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        // A parse error names the file and carries the parser's message.
        EXPECT_TRUE(kestrin::StringsTable::parse(f.readAll(), &error))
            << file.toStdString() << ": " << error.toStdString();
    }
}

TEST_F(BundleCompleteness, EveryKeyOfTheLibraryAndApplicationHasAnEnglishText)
{
    for (const auto &use : kPartKeys) {
        EXPECT_TRUE(resolves(QString::fromLatin1(use.key), use.table))
            << use.key << " in " << Lindra::rawValue(use.table).toStdString();
    }
    // Beyond the hand-kept list, every display-mode and colour-scheme entry's title key is
    // checked. A new enumeration entry is covered without editing kPartKeys.
    for (const auto &mode : kestrin::AppDisplayModeHelper::kModes)
        EXPECT_TRUE(resolves(QString::fromLatin1(mode.titleKey), Table::common)) << mode.titleKey;
    for (const auto &pref : kestrin::AppColorSchemePreferenceInfo::kEntries)
        EXPECT_TRUE(resolves(QString::fromLatin1(pref.titleKey), Table::common)) << pref.titleKey;
}

// The source files that look texts up, with their contents.
QList<std::pair<QString, QString>> sourcesCallingTheLookup()
{
    QList<std::pair<QString, QString>> out;
    // Walks five source directories under the build-time source root, recursively, over .cpp and
    // .h files.
    const QString root = QString::fromUtf8(platform::buildinfo::kSourceDir);
    for (const char *dir : {"Kestrin", "engine", "app", "Sonvel", "Ambrel"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(dir),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Files that fail to open are skipped without a failure.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // Only files that contain the text localized( are kept, together with their full
            // contents for the two regular-expression scans.
            if (text.contains(QLatin1String("localized(")))
                out.append({file.fileName(), text});
        }
    }
    return out;
}

std::optional<Table> tableNamed(const QString &caseName)
{
    // Maps the last identifier after the scope operator, as written in source, to its table. An
    // unknown name returns std::nullopt, which the caller turns into a failed assertion.
    static const std::pair<const char *, Table> cases[] = {
        {"color", Table::color},
        {"common", Table::common},
        {"pellam", Table::pellam},
        {"lumaro", Table::lumaro},
        {"tapwick", Table::tapwick},
        {"overvane", Table::overvane},
        {"updater", Table::updater},
        {"glasswend", Table::glasswend},
        {"panefold", Table::panefold},
    };
    for (const auto &[name, table] : cases) {
        if (caseName == QLatin1String(name))
            return table;
    }
    return std::nullopt;
}

// Literal keys passed to the lookup, with the table named beside them.
TEST_F(BundleCompleteness, EveryLiteralLookupInTheSourcesHasAnEnglishText)
{
    // Group 1 is the string literal, bare or wrapped in QStringLiteral(, QString::fromLatin1( or
    // QString(, or with a u prefix. Group 2 is the last name of the scope-qualified argument that
    // follows, which must end in a comma or closing parenthesis. For example,
    // localized(QStringLiteral("review_question"), Lindra::LocalizationTable::common) gives
    // review_question and common. Keys held in variables or built at run time are not matched.
    static const QRegularExpression call(QStringLiteral(
        R"re(localized\(\s*(?:QStringLiteral\(|QString::fromLatin1\(|QString\(|u)?"([^"]+)"\)?\s*,\s*[\w:]*::(\w+)\s*[,)])re"));
    int found = 0;
    for (const auto &[fileName, text] : sourcesCallingTheLookup()) {
        auto matches = call.globalMatch(text);
        while (matches.hasNext()) {
            const auto m = matches.next();
            const auto table = tableNamed(m.captured(2));
            // An unknown table name stops this test, since its keys cannot be checked.
            ASSERT_TRUE(table) << m.captured(2).toStdString() << " in " << fileName.toStdString();
            ++found;
            EXPECT_TRUE(resolves(m.captured(1), *table))
                << m.captured(1).toStdString() << " (" << fileName.toStdString() << ")";
        }
    }
    // The scan itself must keep working as the sources change shape.
    EXPECT_GT(found, 0);
}

// Keys often sit in tables beside their enumeration; any snake_case literal in a file that looks
// texts up must be a key of one of the application's tables.
TEST_F(BundleCompleteness, SnakeCaseLiteralsBesideLookupsAreKeys)
{
    // Matches quoted lowercase words with at least one underscore: "action_cancel" matches, while
    // "enable" and "Quit" do not.
    static const QRegularExpression literal(
        QStringLiteral(R"re("([a-z][a-z0-9]*(?:_[a-z0-9]+)+)")re"));
    for (const auto &[fileName, text] : sourcesCallingTheLookup()) {
        auto matches = literal.globalMatch(text);
        while (matches.hasNext()) {
            const QString key = matches.next().captured(1);
            // x86_64 fits the snake_case pattern, so it is skipped by name.
            if (key == QLatin1String("x86_64")) // an architecture name, never a text
                continue;
            // A literal passes if either the lumaro or the updater table answers it.
            const bool known = resolves(key, Table::lumaro) || resolves(key, Table::updater);
            EXPECT_TRUE(known) << key.toStdString() << " (" << fileName.toStdString() << ")";
        }
    }
}

TEST_F(BundleCompleteness, EveryCataloguedImageResolvesToAFileThatRenders)
{
    using kestrin::Image;
    QList<kestrin::CatalogImage> images;
    // Collects every name the catalogue exposes: semantic and custom symbols, then the pattern,
    // menu and slider image tables.
    for (const QString &name : Image::Semantic::names())
        images << Image::systemSymbol(name);
    for (const QString &name : Image::CustomSymbol::names())
        images << Image::customSymbol(name);
    for (const auto &e : Image::kPatterns)
        images << Image::image(e.value);
    for (const auto &e : Image::kMenuImages)
        images << Image::image(e.value);
    for (const auto &e : Image::kSliderImages)
        images << Image::image(e.value);
    // Samples several battery levels with the second argument false, and one level with it true,
    // so each symbol variant the levels select is looked up.
    for (const qint64 level : {0, 10, 30, 60, 90})
        images << Image::batterySymbol(level, false);
    images << Image::batterySymbol(50, true);
    // The symbols named by the display-mode and colour-scheme entries must exist too.
    for (const auto &mode : kestrin::AppDisplayModeHelper::kModes)
        images << Image::systemSymbol(QString::fromLatin1(mode.symbolName));
    for (const auto &pref : kestrin::AppColorSchemePreferenceInfo::kEntries)
        images << Image::systemSymbol(QString::fromLatin1(pref.symbolName));
    images << Image::libraryAsset(QString::fromLatin1(Image::kFallbackAppIconName));

    // Symbols and pictures the engine, the settings, onboarding and About name.
    for (const char *name :
        {"paintpalette", "a.magnify", "cursorarrow.motionlines", "menubar.arrow.up.rectangle",
            "gearshape.2", "checkmark", "xmark", "checkmark.seal.fill", "xmark.seal.fill",
            "exclamationmark.octagon.fill", "arrow.triangle.2.circlepath", "cursorarrow",
            "cursorarrow.click", "cursorarrow.click.2", "chevron.down", "chevron.up",
            "questionmark", "triangle.fill", "display", "star.fill", "questionmark.diamond.fill",
            "play.fill", "pause.fill", "stop.fill"})
        images << Image::systemSymbol(QString::fromLatin1(name));
    // Four shapes times two states make eight assets, for example statusBarShapeSquareEnabled.
    for (const char *shape : {"Square", "Squircle", "Rhombus", "Circle"}) {
        for (const char *state : {"Enabled", "Disabled"})
            images << Image::libraryAsset(QStringLiteral("statusBarShape%1%2").arg(shape, state));
    }
    for (const char *name :
        {"keyFunction", "keyControl", "keyOption", "keyShift", "keyCommand", "systemCursor",
            "magnifierDemoImage", "settingsPreviewCanvasDepth", "dotPatternPerspective",
            "makerLogoAboutView", "appIconBackside", "tutorial-screen-recording-info-1",
            "tutorial-screen-recording-info-2", "tutorial-screen-recording-info-3"})
        images << Image::libraryAsset(QString::fromLatin1(name));

    // Each image must resolve, live inside the source bundle, parse as SVG when it is one, and
    // render to a non-null 16 × 16 pixmap at scale 2.
    for (const auto &image : images) {
        ASSERT_FALSE(image.isNull()) << image.name().toStdString();
        EXPECT_TRUE(image.filePath().startsWith(sourceLibraryBundle().path()));
        if (image.filePath().endsWith(QStringLiteral(".svg"))) {
            QSvgRenderer renderer(image.filePath());
            EXPECT_TRUE(renderer.isValid()) << image.filePath().toStdString();
        }
        const QPixmap pixmap = image.pixmap(QSizeF(16, 16), 2.0);
        EXPECT_FALSE(pixmap.toImage().isNull()) << image.name().toStdString();
    }
}

TEST_F(BundleCompleteness, EveryNamedColourHasADefinition)
{
    using kestrin::Color;
    // Gathers colour names from the semantic and depth asset lists, the system colour names, the
    // background-level entries and AppStyle's formats, plus two names listed by hand.
    QStringList names = Color::Semantic::assetNames() + Color::Depth::assetNames()
        + Color::Semantic::systemColorNames();
    for (const auto &e : kestrin::BackgroundLevelColorInfo::kEntries)
        names << QString::fromLatin1(e.assetName);
    for (const auto &e : kestrin::AppStyle::kFormats)
        names << QString::fromLatin1(e.colorName);
    names << "settingsPreviewCanvasBackground"
          << "settingsHotKeyPanelBackground";
    // colorDefinition must return something truthy for each name; a failure prints the name.
    for (const QString &name : names)
        EXPECT_TRUE(kestrin::colorDefinition(name)) << name.toStdString();
}

} // namespace
