/*
 * Turns a language code and a ProgressText into report text, using a fixed table of six languages.
 * Each language has one row, holding one text per enum value in enum order. The enum value itself
 * indexes the row, so each row's order must match the enum declaration exactly. A text added to
 * the enum needs an entry in every row.
 */
#include "install/progress.h"

#include <array>
#include <cstring>

namespace {

// Row length follows the last enum value. A value declared after UninstallationFinished would not
// enlarge the rows unless this line changes, and indexing with it would go past the end. A row
// with fewer initialisers still compiles, leaving null pointers at its end.
constexpr size_t kTexts = static_cast<size_t>(ProgressText::UninstallationFinished) + 1;

// A language code and its texts. The code is compared for exact equality, so "EN" or "en-GB" would
// not match and would get English.
struct LanguageTexts {
    const char* code;
    std::array<const wchar_t*, kTexts> texts;
};

// English first: it answers for every code not listed.
constexpr LanguageTexts kLanguages[] = {
    {"en",
     {L"Installing file: ", L"Performing game configuration: ", L"Installation finished", L"Installation is starting",
      L"Rebuilding game archives, it may take a few minutes...",
      L"Preparing archives for inserting new files. Please, be patient, it might take a while",
      L"Writing an uninstaller...", L"Installability check failed", L"Undoing the changes of the failed installation...",
      L"An unfinished installation was found and undone", L"Extracting file: ", L"Restoring file: ",
      L"Restoring game configuration: ", L"Uninstallation finished"}},
    {"ru",
     {L"Устанавливается файл: ", L"Изменяется конфигурация: ", L"Установка завершена", L"Запускается установка",
      L"Пересборка архивов, это может занять пару минут",
      L"Подготовка архивов к добавлению файлов. Пожалуйста, подождите, это может занять время",
      L"Создаётся деинсталлятор...", L"Проверка возможности установки не пройдена",
      L"Отменяются изменения неудачной установки...", L"Найдена и отменена незавершённая установка",
      L"Извлекается файл: ", L"Восстанавливается файл: ", L"Восстанавливается конфигурация: ",
      L"Удаление завершено"}},
    {"pt",
     {L"Instalando arquivo: ", L"Configurando o jogo: ", L"Instalação concluída", L"A instalação está começando",
      L"Reconstruindo os arquivos do jogo, isso pode levar alguns minutos...",
      L"Preparando os arquivos do jogo para os novos arquivos. Aguarde, isso pode demorar",
      L"Gravando o desinstalador...", L"A verificação da instalação falhou",
      L"Desfazendo as alterações da instalação que falhou...", L"Uma instalação inacabada foi encontrada e desfeita",
      L"Extraindo arquivo: ", L"Restaurando arquivo: ", L"Restaurando a configuração do jogo: ",
      L"Desinstalação concluída"}},
    {"es",
     {L"Instalando archivo: ", L"Configurando el juego: ", L"Instalación finalizada", L"Comenzando la instalación",
      L"Reconstruyendo los archivos del juego, puede tardar unos minutos...",
      L"Preparando los archivos del juego para los nuevos ficheros. Espere, puede tardar",
      L"Escribiendo el desinstalador...", L"La comprobación de la instalación falló",
      L"Deshaciendo los cambios de la instalación fallida...", L"Se encontró y se deshizo una instalación sin terminar",
      L"Extrayendo archivo: ", L"Restaurando archivo: ", L"Restaurando la configuración del juego: ",
      L"Desinstalación finalizada"}},
    {"de",
     {L"Datei wird installiert: ", L"Spielkonfiguration wird angepasst: ", L"Installation abgeschlossen",
      L"Installation wird gestartet", L"Spielarchive werden neu aufgebaut, das kann einige Minuten dauern...",
      L"Archive werden für die neuen Dateien vorbereitet. Bitte etwas Geduld, das kann dauern",
      L"Deinstallationsprogramm wird geschrieben...", L"Installationsprüfung fehlgeschlagen",
      L"Änderungen der fehlgeschlagenen Installation werden rückgängig gemacht...",
      L"Eine unvollendete Installation wurde gefunden und rückgängig gemacht", L"Datei wird entpackt: ",
      L"Datei wird wiederhergestellt: ", L"Spielkonfiguration wird wiederhergestellt: ",
      L"Deinstallation abgeschlossen"}},
    {"fr",
     {L"Installation du fichier : ", L"Configuration du jeu : ", L"Installation terminée",
      L"Démarrage de l'installation", L"Reconstruction des archives du jeu, cela peut prendre quelques minutes...",
      L"Préparation des archives pour les nouveaux fichiers. Patientez, cela peut prendre un moment",
      L"Écriture du programme de désinstallation...", L"La vérification de l'installation a échoué",
      L"Annulation des modifications de l'installation échouée...",
      L"Une installation inachevée a été trouvée et annulée", L"Extraction du fichier : ",
      L"Restauration du fichier : ", L"Restauration de la configuration du jeu : ", L"Désinstallation terminée"}},
};

}  // namespace

std::wstring progressText(const std::string& language, ProgressText text) {
    // The default is the English row, and the loop overwrites it on a match. E.g. "de" picks the
    // fifth row, while "it" keeps English.
    const LanguageTexts* chosen = &kLanguages[0];
    for (const LanguageTexts& candidate : kLanguages)
        if (language == candidate.code) chosen = &candidate;
    // E.g. ("ru", InstallingFile) returns the first Russian text, "Устанавливается файл: ".
    return chosen->texts[static_cast<size_t>(text)];
}
