#!/bin/bash
# A zenth-link sweep as a Slurm job array, one shard of the grid per task.
# `zenth-link sweep --slurm` writes, submits and merges a script like this
# one by itself; this one is for submitting by hand. Adapt the grid, the
# shards and the #SBATCH lines, then, in the kit's folder (on a file system
# every node sees):
#
#   mkdir -p sweep-logs && sbatch zenth-sweep.sbatch
#
# Once no task is left in `squeue --me`, join the parts (in shard order):
#
#   ./zenth-link merge --out sweep $(seq -f 'sweep-parts/%g' 1 4)
#
# A task that failed (no sweep-parts/K) is rerun alone: sbatch --array=K
# zenth-sweep.sbatch. Task K's part appears only once it is complete.
#
#SBATCH --job-name=zenth-sweep
#SBATCH --array=1-4
#SBATCH --output=sweep-logs/%a.out
#SBATCH --cpus-per-task=1
#SBATCH --time=00:30:00
##SBATCH --partition=short
set -eu

# The last task of --array above: the number of shards.
SHARDS=4
# The kit: by default the folder the job was submitted from.
KIT=${SLURM_SUBMIT_DIR:-$PWD}

exec "$KIT/zenth-link" sweep \
    --tx-ibs "$KIT/quorvel_zenth.ibs" --tx-model Foxglove \
    --rx-ibs "$KIT/quorvel_zenth.ibs" --rx-model Larkspur \
    --channel "$KIT/channel_20dB.s2p" --grid EQ_Level=4:11 --grid DE_Level=0:3 \
    --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    --shard "$SLURM_ARRAY_TASK_ID/$SHARDS" --out "sweep-parts/$SLURM_ARRAY_TASK_ID"
