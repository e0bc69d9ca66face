/* A small DLL that reports what its loader did for it: where its data ended
   up, how often its TLS callback and entry point ran and for what, whether its
   zero-filled data is there. Built twice: PROBE_REFUSE makes the entry point
   refuse the process attach. */
#include <string.h>

#define EXPORT __declspec(dllexport)

typedef void(__stdcall* TlsCallback)(void* base, unsigned long reason, void* reserved);

static int tlsCalls[4];
static int entryCalls[4];
static int value = 42;
/* An absolute address in the image's data: it moves with the image. */
static int* const valueAddress = &value;
/* Uninitialised: a section without raw data. */
static unsigned char zeros[40000];

static void __stdcall countTls(void* base, unsigned long reason, void* reserved) {
    (void)base;
    (void)reserved;
    if (reason < 4) ++tlsCalls[reason];
}

/* Among the runtime's TLS callbacks, between its start and end markers. */
__attribute__((section(".CRT$XLB"), used)) const TlsCallback probeTlsCallback = countTls;

int __stdcall DllMain(void* base, unsigned long reason, void* reserved) {
    (void)base;
    (void)reserved;
    if (reason < 4) ++entryCalls[reason];
#ifdef PROBE_REFUSE
    if (reason == 1) return 0;
#endif
    return 1;
}

EXPORT int* probe_value_address(void) { return valueAddress; }

EXPORT int probe_tls_calls(int reason) { return reason >= 0 && reason < 4 ? tlsCalls[reason] : -1; }

EXPORT int probe_entry_calls(int reason) { return reason >= 0 && reason < 4 ? entryCalls[reason] : -1; }

/* 1 when the uninitialised data reads as zeros and takes writes. */
EXPORT int probe_zeros_usable(void) {
    for (size_t i = 0; i < sizeof zeros; ++i)
        if (zeros[i] != 0) return 0;
    memset(zeros, 0xA5, sizeof zeros);
    int usable = zeros[sizeof zeros - 1] == 0xA5;
    memset(zeros, 0, sizeof zeros);
    return usable;
}

/* Writes data and runs code: with sections packed onto shared pages this
   needs both rights on the same page. */
EXPORT int probe_count_up(void) { return ++value; }
