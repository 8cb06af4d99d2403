#include "archive_texts.h"

#include <cstddef>

#include "textutil.h"

namespace {

struct Row {
  ArchiveText id;
  const wchar_t* format;
};

constexpr Row kTexts[] = {
    {ArchiveText::CannotOpen, L"Das Archiv \"%s\" lässt sich nicht öffnen: %s"},
    {ArchiveText::CannotRead, L"Das Archiv \"%s\" lässt sich nicht lesen: %s"},
    {ArchiveText::ReadFailed, L"Lesefehler im Archiv \"%s\": %s"},
    {ArchiveText::NotAnArchive,
     L"\"%s\" ist kein ZIP-Archiv oder unvollständig (das Ende des Inhaltsverzeichnisses fehlt)."},
    {ArchiveText::Cut, L"Das Archiv \"%s\" ist abgeschnitten."},
    {ArchiveText::MultiPart, L"Mehrteilige Archive werden nicht unterstützt: \"%s\"."},
    {ArchiveText::DirectoryDamaged, L"Das Inhaltsverzeichnis des Archivs \"%s\" ist beschädigt (%s)."},
    {ArchiveText::DamagedZip64End, L"Zip64-Endsatz fehlt"},
    {ArchiveText::DamagedZip64Short, L"Zip64-Zusatzfeld zu kurz"},
    {ArchiveText::DamagedZip64Missing, L"Zip64-Zusatzfeld fehlt"},
    {ArchiveText::DamagedDirectorySize, L"Größe des Inhaltsverzeichnisses"},
    {ArchiveText::DamagedDirectoryPlace, L"Lage des Inhaltsverzeichnisses"},
    {ArchiveText::DamagedHeaderMissing, L"Eintragskopf fehlt"},
    {ArchiveText::DamagedOtherPart, L"Eintrag auf anderem Teil"},
    {ArchiveText::DamagedHeaderCut, L"Eintragskopf abgeschnitten"},
    {ArchiveText::DamagedEntryBehind, L"Eintrag liegt hinter dem Inhaltsverzeichnis"},
    {ArchiveText::DamagedCount, L"Anzahl der Einträge"},
    {ArchiveText::NotOpen, L"Es ist kein Archiv geöffnet."},
    {ArchiveText::NoSuchEntry, L"Das Archiv hat keinen Eintrag Nummer %s."},
    {ArchiveText::Unsafe, L"Der Eintrag \"%s\" wird nicht entpackt: %s."},
    {ArchiveText::UnsafeEmpty, L"leerer Name"},
    {ArchiveText::UnsafeAbsolute, L"absoluter Pfad"},
    {ArchiveText::UnsafeDriveOrStream, L"Laufwerksangabe oder Datenstrom (\":\")"},
    {ArchiveText::UnsafeCharacter, L"ungültiges Zeichen im Namen"},
    {ArchiveText::UnsafeClimbs, L"verlässt den Zielordner (\"..\")"},
    {ArchiveText::UnsafeDevice, L"Gerätename"},
    {ArchiveText::Aes, L"\"%s\" ist mit AES verschlüsselt; das wird nicht unterstützt."},
    {ArchiveText::StrongEncryption, L"\"%s\" ist mit \"strong encryption\" verschlüsselt; das wird nicht unterstützt."},
    {ArchiveText::Method, L"Die Kompressionsmethode %s von \"%s\" wird nicht unterstützt."},
    {ArchiveText::EntryReadFailed, L"Lesefehler bei \"%s\": %s"},
    {ArchiveText::EntryDataMissing, L"Das Archiv \"%s\" ist abgeschnitten: die Daten von \"%s\" fehlen."},
    {ArchiveText::EntryHeaderMissing, L"Das Archiv \"%s\" ist beschädigt: der Kopf von \"%s\" fehlt."},
    {ArchiveText::WrongPassword, L"Falsches Passwort für \"%s\"."},
    {ArchiveText::NoMemory, L"Zu wenig Speicher zum Entpacken von \"%s\"."},
    {ArchiveText::DataDamaged, L"Die Daten von \"%s\" sind beschädigt und lassen sich nicht entpacken."},
    {ArchiveText::DataDamagedEncrypted,
     L"Die Daten von \"%s\" lassen sich nicht entpacken: falsches Passwort oder beschädigte Daten."},
    {ArchiveText::CrcWrong, L"Prüfsummenfehler (CRC) in \"%s\": die Daten sind beschädigt."},
    {ArchiveText::CrcWrongEncrypted, L"Prüfsummenfehler (CRC) in \"%s\": falsches Passwort oder beschädigte Daten."},
    {ArchiveText::SizeWrong, L"Die Größe von \"%s\" stimmt nicht: erwartet %s Bytes, entpackt %s."},
    {ArchiveText::SizeLarger, L"Die Größe von \"%s\" stimmt nicht: erwartet %s Bytes, entpackt mehr."},
    {ArchiveText::ReadStopped, L"Das Lesen des Archivs wurde abgebrochen."},
    {ArchiveText::FileCannotCreate, L"Die Datei \"%s\" lässt sich nicht anlegen: %s"},
    {ArchiveText::FileCannotWrite, L"Die Datei \"%s\" lässt sich nicht schreiben: %s"},
    {ArchiveText::FileCannotReplace, L"Die Datei \"%s\" lässt sich nicht ersetzen: %s"},
};

constexpr bool RowsInOrder() {
  for (size_t i = 0; i < sizeof kTexts / sizeof kTexts[0]; ++i)
    if (kTexts[i].id != ArchiveText(i)) return false;
  return sizeof kTexts / sizeof kTexts[0] == size_t(ArchiveText::Count_);
}
static_assert(RowsInOrder(), "one row for each ArchiveText, in the enum's order");

}  // namespace

std::wstring ArchiveMessage(ArchiveText text, const std::vector<std::wstring>& args) {
  return FormatText(kTexts[size_t(text)].format, args);
}
