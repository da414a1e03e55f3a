/*
 * Gives the program one set of file operations, written twice, for Windows and for POSIX, with the
 * half to compile chosen by _WIN32. The static creators open a file and hand its handle to an
 * ArquivoNativo, which alone owns it: the methods act on that handle and the destructor closes it.
 * Creators and path functions report a failure through an optional string pointer, the methods of
 * an open file through m_motivo. A replacement meant to outlast a power cut goes through
 * novoNaPasta, grava, sincroniza, SubstituiArquivo and SincronizaPasta, in that order.
 */
#include "platform/ArquivosNativos.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString SemEspaco = QStringLiteral("não há espaço livre no disco.");
const QString GrandeDemais = QStringLiteral("o arquivo passou do tamanho máximo permitido para esta gravação.");
const QString NaoExiste = QStringLiteral("o arquivo não existe.");
const QString SemPermissao = QStringLiteral("sem permissão para gravar nesta pasta.");

// Writes 64 random bits in base 36, at most 13 characters. Digits and lower-case letters only, so
// two tails never differ just by case, which Windows would take as the same name. A clash is
// improbable but not excluded, hence the exclusive creation wherever it is used.
QString caudaUnica()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

#ifdef _WIN32

namespace {

// The returned string is a temporary: its c_str() holds until the end of the full expression, long
// enough for the system call it is passed to.
std::wstring largo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho).toStdWString();
}

QString motivoSistema(DWORD e)
{
    switch (e) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SemEspaco;
    case ERROR_FILE_TOO_LARGE:
        return GrandeDemais;
    case ERROR_ACCESS_DENIED:
        return SemPermissao;
    default: {
        wchar_t *texto = nullptr;
        // With ALLOCATE_BUFFER the function stores a buffer of its own in texto, which is why the
        // pointer's address is passed and LocalFree must follow. IGNORE_INSERTS is needed because
        // no arguments are given for marks such as %1 in the text.
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, e, 0, reinterpret_cast<wchar_t *>(&texto), 0, nullptr);
        // System messages end in a line break, which trimmed() takes off. If there is no text for
        // the code, texto stays null and the number is shown; LocalFree accepts null.
        const QString s = texto ? QString::fromWCharArray(texto).trimmed() : QStringLiteral("erro %1").arg(e);
        LocalFree(texto);
        return s;
    }
    }
}

// Callers that do not want the reason may pass null.
void poeMotivo(QString *motivo, const QString &texto)
{
    if (motivo)
        *motivo = texto;
}

HANDLE h(qintptr v) { return reinterpret_cast<HANDLE>(v); }

} // namespace

ArquivoNativo ArquivoNativo::anonimo(const QString &pasta, QString *motivo)
{
    const QString nome = QDir(pasta).filePath(QStringLiteral(".tcmpa-") + caudaUnica());
    // CREATE_NEW refuses a name already in use, and DELETE_ON_CLOSE makes the system remove the
    // file with its last handle, even when the process is killed.
    HANDLE a = CreateFileW(largo(nome).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (a == INVALID_HANDLE_VALUE) {
        poeMotivo(motivo, motivoSistema(GetLastError()));
        return {};
    }
    // The name is not passed on, so caminho() stays empty as for any file without a lasting name.
    return ArquivoNativo(reinterpret_cast<qintptr>(a));
}

ArquivoNativo ArquivoNativo::novoNaPasta(const QString &pasta, const QString &prefixo, QString *motivo)
{
    // Shared for deletion so that the finished file can be renamed while
    // open; RemoveAbandonados asks for no sharing at all, which an open
    // handle refuses.
    for (int tentativa = 0; tentativa < 16; ++tentativa) {
        const QString nome = QDir(pasta).filePath(prefixo + caudaUnica());
        HANDLE a = CreateFileW(largo(nome).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (a != INVALID_HANDLE_VALUE)
            return ArquivoNativo(reinterpret_cast<qintptr>(a), nome);
        // Only a name already taken is worth another tail; any other cause, such as a missing
        // folder, would come back for each name.
        if (GetLastError() != ERROR_FILE_EXISTS) {
            poeMotivo(motivo, motivoSistema(GetLastError()));
            return {};
        }
    }
    poeMotivo(motivo, QStringLiteral("não foi possível escolher um nome livre na pasta."));
    return {};
}

ArquivoNativo ArquivoNativo::leituraRegular(const QString &caminho, QString *motivo)
{
    // CreateFileW refuses a folder with "access denied" when opened this way, so the folder is
    // recognised first to give its own reason. A failure to read the attributes is left for the
    // open below to explain.
    const DWORD atributos = GetFileAttributesW(largo(caminho).c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY)) {
        poeMotivo(motivo, QStringLiteral("é uma pasta."));
        return {};
    }
    // Sharing for writing lets a file be read while another program has it open to write. Deletion
    // is not shared, so the file cannot be removed or renamed while it is being read.
    HANDLE a = CreateFileW(largo(caminho).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (a == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        poeMotivo(motivo, e == ERROR_ACCESS_DENIED ? QStringLiteral("sem permissão para ler o arquivo (ou é uma pasta).")
                          : e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? NaoExiste
                                                                                   : motivoSistema(e));
        return {};
    }
    // A path can also name a pipe or a device. No ArquivoNativo owns the handle yet, so it has to
    // be closed here before returning.
    if (GetFileType(a) != FILE_TYPE_DISK) {
        CloseHandle(a);
        poeMotivo(motivo, QStringLiteral("não é um arquivo comum (pipe ou dispositivo)."));
        return {};
    }
    return ArquivoNativo(reinterpret_cast<qintptr>(a), caminho);
}

// WriteFile counts in 32 bits, so the data goes in pieces of at most 1 GiB: 2.5 GiB takes pieces
// of 1, 1 and 0.5 GiB. With n at zero nothing is written and the result is true. After a failure,
// earlier pieces may already be in the file.
bool ArquivoNativo::grava(const char *dados, qint64 n)
{
    while (n > 0) {
        DWORD feitos = 0;
        const DWORD pedaco = DWORD(std::min<qint64>(n, 1 << 30));
        if (!WriteFile(h(m_h), dados, pedaco, &feitos, nullptr)) {
            m_motivo = motivoSistema(GetLastError());
            return false;
        }
        dados += feitos;
        n -= feitos;
    }
    return true;
}

// A single read, of at most 1 GiB, which may bring fewer bytes than asked: a caller that needs
// them all repeats it until it gets 0.
qint64 ArquivoNativo::le(char *destino, qint64 n)
{
    DWORD lidos = 0;
    if (!ReadFile(h(m_h), destino, DWORD(std::min<qint64>(n, 1 << 30)), &lidos, nullptr)) {
        m_motivo = motivoSistema(GetLastError());
        return -1;
    }
    return lidos;
}

bool ArquivoNativo::leEm(qint64 posicao, char *destino, qint64 n)
{
    while (n > 0) {
        OVERLAPPED o{};
        // The position travels with each call instead of through a separate seek, so threads need
        // not agree on a shared one. It is split in two halves: 5 GiB, 0x140000000, gives Offset
        // 0x40000000 and OffsetHigh 1.
        o.Offset = DWORD(posicao & 0xffffffffu);
        o.OffsetHigh = DWORD(quint64(posicao) >> 32);
        DWORD lidos = 0;
        // A read of zero bytes counts as a failure, since n would otherwise never shrink and the
        // loop would not end.
        if (!ReadFile(h(m_h), destino, DWORD(std::min<qint64>(n, 1 << 30)), &lidos, &o) || lidos == 0) {
            m_motivo = motivoSistema(GetLastError());
            return false;
        }
        destino += lidos;
        posicao += lidos;
        n -= lidos;
    }
    return true;
}

qint64 ArquivoNativo::tamanho()
{
    LARGE_INTEGER t{};
    if (GetFileSizeEx(h(m_h), &t))
        return qint64(t.QuadPart);
    m_motivo = motivoSistema(GetLastError());
    return -1;
}

bool ArquivoNativo::voltaAoInicio()
{
    LARGE_INTEGER zero{};
    if (SetFilePointerEx(h(m_h), zero, nullptr, FILE_BEGIN))
        return true;
    m_motivo = motivoSistema(GetLastError());
    return false;
}

bool ArquivoNativo::sincroniza()
{
    if (FlushFileBuffers(h(m_h)))
        return true;
    m_motivo = motivoSistema(GetLastError());
    return false;
}

// Closing twice does no harm: the handle becomes Invalido whatever CloseHandle answers, so the
// destructor finds nothing left to close.
bool ArquivoNativo::fecha()
{
    if (!valido())
        return true;
    const bool ok = CloseHandle(h(m_h));
    m_h = Invalido;
    return ok;
}

TipoEntrada TipoDaEntrada(const QString &caminho)
{
    const DWORD a = GetFileAttributesW(largo(caminho).c_str());
    // Nenhuma stands for any failure to read the attributes, not only for a missing entry.
    if (a == INVALID_FILE_ATTRIBUTES)
        return TipoEntrada::Nenhuma;
    // Tested before the folder attribute, because a link to a folder carries both and must be
    // reported as a link.
    if (a & FILE_ATTRIBUTE_REPARSE_POINT)
        return TipoEntrada::Link;
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        return TipoEntrada::Pasta;
    return (a & FILE_ATTRIBUTE_DEVICE) ? TipoEntrada::Outra : TipoEntrada::Regular;
}

bool SubstituiArquivo(const QString &origem, const QString &destino, QString *motivo)
{
    // The temporary name was hidden; the file under the court's name is not.
    SetFileAttributesW(largo(origem).c_str(), FILE_ATTRIBUTE_NORMAL);
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // which would not be a single step.
    if (MoveFileExW(largo(origem).c_str(), largo(destino).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    poeMotivo(motivo, motivoSistema(GetLastError()));
    return false;
}

bool SegundoNome(const QString &existente, const QString &novo, QString *motivo)
{
    // The new name comes first in this call, the reverse of this function's own parameters.
    if (CreateHardLinkW(largo(novo).c_str(), largo(existente).c_str(), nullptr))
        return true;
    poeMotivo(motivo, motivoSistema(GetLastError()));
    return false;
}

bool RemoveEntrada(const QString &caminho)
{
    // An entry that was already missing counts as removed.
    return DeleteFileW(largo(caminho).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// NTFS journals its folder entries, and the rename asked for write-through.
bool SincronizaPasta(const QString &, QString *)
{
    return true;
}

int RemoveAbandonados(const QString &pasta, const QString &padrao)
{
    int removidos = 0;
    // Hidden has to be asked for, since novoNaPasta creates its files with that attribute.
    const QStringList nomes = QDir(pasta).entryList({padrao},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : nomes) {
        // No sharing: refused while the run that writes it holds it open.
        HANDLE a = CreateFileW(largo(QDir(pasta).filePath(n)).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (a == INVALID_HANDLE_VALUE)
            continue;
        // The file was opened to be deleted on close, so this call is what removes it.
        CloseHandle(a);
        ++removidos;
    }
    return removidos;
}

#else

namespace {

// Takes the error number as an argument, so that errno is read before any later call can change
// it. A used-up quota is reported like a full disk, since both leave no room to write.
QString motivoSistema(int e)
{
    switch (e) {
    case ENOSPC:
    case EDQUOT:
        return SemEspaco;
    case EFBIG:
        return GrandeDemais;
    case EACCES:
    case EPERM:
        return SemPermissao;
    case EROFS:
        return QStringLiteral("o disco da pasta só permite leitura.");
    case ELOOP:
        return QStringLiteral("o nome é um link simbólico, que o programa não segue.");
    case ENOENT:
        return QStringLiteral("a pasta ou o arquivo não existe (foi removido ou renomeado?).");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta.");
    case EISDIR:
        return QStringLiteral("o nome é de uma pasta, não de um arquivo.");
    case ENAMETOOLONG:
        return QStringLiteral("o caminho é longo demais para o sistema.");
    case EEXIST:
        return QStringLiteral("já existe um arquivo com esse nome.");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco (o disco pode estar com defeito ou desconectado).");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos abertos demais no sistema.");
    case ENOMEM:
        return QStringLiteral("não há memória livre.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso.");
    case EXDEV:
        return QStringLiteral("a origem e o destino estão em discos diferentes.");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("o dispositivo não está disponível.");
    case ESTALE:
        return QStringLiteral("a pasta de rede deixou de estar disponível.");
    default:
        // A cause with no text of ours keeps the system's words as a detail.
        return QStringLiteral("erro %1 do sistema (%2).").arg(e).arg(QString::fromLocal8Bit(std::strerror(e)));
    }
}

void poeMotivo(QString *motivo, const QString &texto)
{
    if (motivo)
        *motivo = texto;
}

// Expects the mode of something that is not a regular file: whatever is neither a folder nor a
// pipe gets the last text.
QString naoRegular(mode_t modo)
{
    return S_ISDIR(modo)    ? QStringLiteral("é uma pasta.")
           : S_ISFIFO(modo) ? QStringLiteral("é um pipe (fila nomeada), não um arquivo comum.")
                            : QStringLiteral("não é um arquivo comum (dispositivo ou soquete).");
}

// Paths go to the system as bytes in Qt's file name encoding. The array is a temporary, so
// constData() may be used only within the call it is passed to.
QByteArray nativo(const QString &caminho)
{
    return QFile::encodeName(caminho);
}

// Returns -1 with errno set on failure. O_CLOEXEC keeps the descriptor out of programs this
// process starts, where a copy would also keep a lock alive, and an open cut short by a signal is
// repeated. The mode matters only when a file is created, and the umask reduces it.
int abre(const QString &caminho, int flags, mode_t modo = 0)
{
    int fd;
    do
        fd = ::open(nativo(caminho).constData(), flags | O_CLOEXEC, modo);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

ArquivoNativo ArquivoNativo::anonimo(const QString &pasta, QString *motivo)
{
    // With O_TMPFILE the path is the folder itself and the file gets no entry in it. Any failure
    // leads to the named attempts below, and theirs is the error reported. Mode 0600 leaves the
    // contents to the owner alone.
    int fd = abre(pasta, O_TMPFILE | O_RDWR, 0600);
    if (fd >= 0)
        return ArquivoNativo(fd);
    // A file system without unnamed files: the name goes as soon as it exists.
    for (int tentativa = 0; tentativa < 16; ++tentativa) {
        const QString nome = QDir(pasta).filePath(QStringLiteral(".tcmpa-") + caudaUnica());
        fd = abre(nome, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::unlink(nativo(nome).constData());
            return ArquivoNativo(fd);
        }
        // Leaves errno as the open set it, for the reason given after the loop.
        if (errno != EEXIST)
            break;
    }
    poeMotivo(motivo, motivoSistema(errno));
    return {};
}

// The flock taken here is what RemoveAbandonados tests. The lock belongs to the open file, so the
// system drops it when the descriptor is closed, a killed process included, and only then can the
// file pass for abandoned. Mode 0666 less the umask gives the permissions of an ordinary file, as
// this one may be renamed to its final name.
ArquivoNativo ArquivoNativo::novoNaPasta(const QString &pasta, const QString &prefixo, QString *motivo)
{
    for (int tentativa = 0; tentativa < 16; ++tentativa) {
        const QString nome = QDir(pasta).filePath(prefixo + caudaUnica());
        // O_EXCL: an entry of that name, a link included, makes it fail.
        const int fd = abre(nome, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            poeMotivo(motivo, motivoSistema(errno));
            return {};
        }
        // Held while open; a file removed between its creation and the lock
        // (taken for an abandoned one) is given up for another name.
        struct stat st {};
        // RemoveAbandonados may open the new file before this lock is taken. If it still holds the
        // lock, LOCK_NB fails at once instead of waiting; if it has already unlinked the file, the
        // lock succeeds but st_nlink is 0.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return ArquivoNativo(fd, nome);
        ::close(fd);
    }
    poeMotivo(motivo, QStringLiteral("não foi possível escolher um nome livre na pasta."));
    return {};
}

ArquivoNativo ArquivoNativo::leituraRegular(const QString &caminho, QString *motivo)
{
    // Looked at before it is opened: opening a device may act on it (a
    // terminal, a tape). Then opened without blocking, since a named pipe
    // put in its place meanwhile would wait for a writer, and looked at again.
    struct stat antes {};
    // stat follows links, so a link to a regular file is accepted here. When stat fails nothing is
    // said yet: the open below meets the cause and reports it.
    if (::stat(nativo(caminho).constData(), &antes) == 0 && !S_ISREG(antes.st_mode)) {
        poeMotivo(motivo, naoRegular(antes.st_mode));
        return {};
    }
    const int fd = abre(caminho, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        poeMotivo(motivo, errno == EACCES   ? QStringLiteral("sem permissão para ler o arquivo.")
                          : errno == ENOENT ? NaoExiste
                                            : motivoSistema(errno));
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        poeMotivo(motivo, naoRegular(st.st_mode));
        return {};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ArquivoNativo(fd, caminho);
}

// write may take less than it is given: if 6 of 10 bytes go, the next turn offers the other 4 from
// dados + 6. A call interrupted by a signal before writing anything is repeated.
bool ArquivoNativo::grava(const char *dados, qint64 n)
{
    while (n > 0) {
        const ssize_t k = ::write(int(m_h), dados, size_t(n));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk; repeating it
            // could loop without end.
            m_motivo = motivoSistema(k < 0 ? errno : ENOSPC);
            return false;
        }
        dados += k;
        n -= k;
    }
    return true;
}

// One read, which may return fewer than n bytes before the end of the file. Only an interrupted
// call is repeated.
qint64 ArquivoNativo::le(char *destino, qint64 n)
{
    ssize_t k;
    do
        k = ::read(int(m_h), destino, size_t(n));
    while (k < 0 && errno == EINTR);
    if (k < 0)
        m_motivo = motivoSistema(errno);
    return k;
}

bool ArquivoNativo::leEm(qint64 posicao, char *destino, qint64 n)
{
    while (n > 0) {
        // pread takes its position as an argument and leaves the descriptor's own offset alone, so
        // threads do not disturb each other or a le() in progress.
        const ssize_t k = ::pread(int(m_h), destino, size_t(n), off_t(posicao));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            // Zero means the file ended before n bytes were read. That is no system error, so
            // errno says nothing and the text is given here.
            m_motivo = k < 0 ? motivoSistema(errno) : QStringLiteral("o arquivo terminou antes do esperado.");
            return false;
        }
        destino += k;
        posicao += k;
        n -= k;
    }
    return true;
}

qint64 ArquivoNativo::tamanho()
{
    // Asked of the descriptor rather than the path, so it also works for a file that has no name.
    struct stat st {};
    if (::fstat(int(m_h), &st) == 0)
        return qint64(st.st_size);
    m_motivo = motivoSistema(errno);
    return -1;
}

bool ArquivoNativo::voltaAoInicio()
{
    if (::lseek(int(m_h), 0, SEEK_SET) == 0)
        return true;
    m_motivo = motivoSistema(errno);
    return false;
}

// Covers the file's contents, not the folder entry that names it; a new or renamed file needs
// SincronizaPasta as well.
bool ArquivoNativo::sincroniza()
{
    if (::fsync(int(m_h)) == 0)
        return true;
    m_motivo = motivoSistema(errno);
    return false;
}

bool ArquivoNativo::fecha()
{
    if (!valido())
        return true;
    // Not repeated on failure: the descriptor may already be free, and its number taken by another
    // thread's file.
    const bool ok = ::close(int(m_h)) == 0;
    m_h = Invalido;
    return ok;
}

TipoEntrada TipoDaEntrada(const QString &caminho)
{
    struct stat st {};
    // lstat describes the link itself where stat would describe its target. Any failure, not just
    // a missing entry, gives Nenhuma.
    if (::lstat(nativo(caminho).constData(), &st) != 0)
        return TipoEntrada::Nenhuma;
    if (S_ISLNK(st.st_mode))
        return TipoEntrada::Link;
    if (S_ISDIR(st.st_mode))
        return TipoEntrada::Pasta;
    return S_ISREG(st.st_mode) ? TipoEntrada::Regular : TipoEntrada::Outra;
}

bool SubstituiArquivo(const QString &origem, const QString &destino, QString *motivo)
{
    // Whoever opens destino finds either the old file or the new one, never a mixture. Both paths
    // must be on the same file system, or rename fails with EXDEV; a file made by novoNaPasta in
    // the destination folder meets that.
    if (::rename(nativo(origem).constData(), nativo(destino).constData()) == 0)
        return true;
    poeMotivo(motivo, motivoSistema(errno));
    return false;
}

bool SegundoNome(const QString &existente, const QString &novo, QString *motivo)
{
    // linkat without AT_SYMLINK_FOLLOW: the entry itself, never a link's target.
    if (::linkat(AT_FDCWD, nativo(existente).constData(), AT_FDCWD, nativo(novo).constData(), 0) == 0)
        return true;
    poeMotivo(motivo, motivoSistema(errno));
    return false;
}

bool RemoveEntrada(const QString &caminho)
{
    return ::unlink(nativo(caminho).constData()) == 0 || errno == ENOENT;
}

bool SincronizaPasta(const QString &pasta, QString *motivo)
{
    // A folder can only be opened for reading, which is enough for fsync.
    const int fd = abre(pasta, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        poeMotivo(motivo, motivoSistema(errno));
        return false;
    }
    // A file system that cannot sync a folder (EINVAL) keeps its entries its own way.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // The reason is taken before close, which could change errno.
    if (!ok)
        poeMotivo(motivo, motivoSistema(errno));
    ::close(fd);
    return ok;
}

int RemoveAbandonados(const QString &pasta, const QString &padrao)
{
    int removidos = 0;
    const QStringList nomes = QDir(pasta).entryList({padrao},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : nomes) {
        const QString caminho = QDir(pasta).filePath(n);
        // O_NOFOLLOW makes a link fail to open, so links are skipped, and O_NONBLOCK keeps a named
        // pipe from holding up the sweep.
        const int fd = abre(caminho, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // The name can be given to another file between the open and the lock, and unlink works by
        // name. The open file and the present entry must therefore agree in inode and also in
        // device, as inode numbers repeat across file systems. The unlink happens with the lock
        // still held, which lets novoNaPasta notice it.
        struct stat aberto {}, nome {};
        // Not held by a living run, and still the file of that name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &aberto) == 0 && S_ISREG(aberto.st_mode)
            && ::lstat(nativo(caminho).constData(), &nome) == 0 && nome.st_ino == aberto.st_ino
            && nome.st_dev == aberto.st_dev && ::unlink(nativo(caminho).constData()) == 0)
            ++removidos;
        ::close(fd);
    }
    return removidos;
}

#endif

QString VariavelPastaTemporaria()
{
#ifdef _WIN32
    return QStringLiteral("TEMP");
#else
    return QStringLiteral("TMPDIR");
#endif
}

void EscritaAlemDoLimiteFalha()
{
#ifdef SIGXFSZ
    // The setting holds for the whole process. With the signal ignored, write returns EFBIG and
    // grava reports GrandeDemais.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// The result of closing is lost here; a caller that must know of a failure calls fecha() itself
// first.
ArquivoNativo::~ArquivoNativo()
{
    fecha();
}

// The source is left with Invalido, so its destructor does not close the handle that now belongs
// here.
ArquivoNativo::ArquivoNativo(ArquivoNativo &&outro) noexcept
    : m_h(std::exchange(outro.m_h, Invalido)), m_caminho(std::move(outro.m_caminho)), m_motivo(std::move(outro.m_motivo))
{
}

ArquivoNativo &ArquivoNativo::operator=(ArquivoNativo &&outro) noexcept
{
    // Moving an object onto itself would otherwise close its own file. The file held until now is
    // closed before its handle is overwritten, or it would stay open with no owner.
    if (this != &outro) {
        fecha();
        m_h = std::exchange(outro.m_h, Invalido);
        m_caminho = std::move(outro.m_caminho);
        m_motivo = std::move(outro.m_motivo);
    }
    return *this;
}
