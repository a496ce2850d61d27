/* The floor for importing a file: libsndfile's own read of every frame as 32-bit integers
 * into one buffer, nothing else. Prints a sum of the samples so that the read is not left out.
 * Usage: sndfile-read FILE */
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: sndfile-read FILE\n");
        return 2;
    }
    SF_INFO info = { 0 };
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (!file) {
        fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(NULL));
        return 1;
    }
    int* samples = malloc((size_t)info.frames * (size_t)info.channels * sizeof(int));
    if (!samples)
        return 1;
    const sf_count_t read = sf_readf_int(file, samples, info.frames);
    long long sum = 0;
    for (sf_count_t i = 0; i < read * info.channels; ++i)
        sum += samples[i] >> 8;
    printf("%lld frames, sum %lld\n", (long long)read, sum);
    free(samples);
    sf_close(file);
    return read == info.frames ? 0 : 1;
}
