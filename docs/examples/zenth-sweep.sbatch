#!/bin/bash
# A zenth-link sweep as a Slurm job array, one shard of the grid per task.
# `zenth-link sweep --slurm` writes, submits and merges a script like this
# one by itself; this one is for submitting by hand. Adapt the paths, the
# grid and the #SBATCH lines, then, in the folder the results go to:
#
#   mkdir -p sweep-logs && sbatch zenth-sweep.sbatch
#
# Once no task is left in `squeue --me`, join the parts (in shard order):
#
#   zenth-link merge --out sweep $(seq -f 'sweep-parts/%g' 1 16)
#
# A task that failed (no sweep-parts/K) is rerun alone: sbatch --array=K
# zenth-sweep.sbatch. Task K's part appears only once it is complete.
#
#SBATCH --job-name=zenth-sweep
#SBATCH --array=1-16
#SBATCH --output=sweep-logs/%a.out
#SBATCH --cpus-per-task=4
#SBATCH --time=00:30:00
##SBATCH --partition=short
set -eu

# The last task of --array above: the number of shards.
SHARDS=16
# The kit, on a file system that every node sees at the same path.
KIT=/shared/quorvel-zenth-kit

exec "$KIT/zenth-link" sweep \
    --tx-ibs "$KIT/quorvel_zenth.ibs" --tx-model Foxglove \
    --rx-ibs "$KIT/quorvel_zenth.ibs" --rx-model Larkspur \
    --grid EQ_Level=0:15 --grid Limit=0,1 --grid DE_Level=0:7 --grid VOD_Level=0:7 \
    --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    --shard "$SLURM_ARRAY_TASK_ID/$SHARDS" --out "sweep-parts/$SLURM_ARRAY_TASK_ID"
