// Linked into zarvo_bench_fft_128 alone. FFTW asks this function whether the
// CPU runs AVX before it registers its codelets; the program's own
// definition, exported, comes before the library's, so FFTW plans with its
// 128-bit (SSE2) codelets only: the FFTW of a machine whose widest vectors
// are 128 bits, which is the peer of zarvo's 128-bit targets, measured on
// this one. The plans name their codelets, and the benchmark prints them.
extern "C" int fftwf_have_simd_avx() {
    return 0;
}
